#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Game.h"
#include "core/GameScene.h"
#include "platform/DateTime.h"
#include "platform/Device.h"
#include "platform/TimeSpan.h"
#include "services/LocalizationManager.h"

namespace Tarvic::Platform {
class FakeClock;
class MemoryLogSink;
}  // namespace Tarvic::Platform

namespace Tarvic::Frontends::Script {

// The scripted driver behind tarvic-cli: runs the real game scene headless on
// a fake clock, one command per line ("#" starts a comment). Commands print
// their output on the given stream; the first failing command prints
// "error: <why>" and stops the script.
//
//   frame [N]        N frames, the clock 1/60 s ahead before each
//   wait D           the clock D ahead, then one frame (D: 500ms 15s 2m 3h 4d)
//   away D           quit as the app does, D passes, launch again
//   set-clock D      the device's wall clock set D ahead (or back, -D) while
//                    no time passes, as its owner may do
//   state            the model as one line of JSON
//   settings         the settings store as one line of JSON
//   analytics        the analytics file, one JSON object per line
//   notifications    the scheduled notifications as one line of JSON
//   log              the developer log so far; error lines marked "[error] ",
//                    debug lines (with --verbose) "[debug] "
//   new-tribe        the game kept as a dated export in the data directory
//                    (its path printed), then a new world in its place
//   do ACTION ...    research, build, upgrade, start, collect, add, event, population
//
// More commands ("tap", "screen") are added with AddCommand.
class Driver {
public:
    struct Options {
        std::optional<std::filesystem::path> dataDirectory;  // a temporary one when absent
        std::optional<Platform::DateTime> clock;             // the current time when absent
        std::optional<std::uint64_t> seed;                   // unseeded when absent
        Core::GameScene::ViewsSetup views;                   // the screens, once they exist
        // The game's lock of the data directory, held as a program holds it.
        bool holdGameLock = false;
        // The language to play in; the system's (or the one kept) when absent.
        std::optional<Memdra::Localization::LocalizationManager::Locale> language;
    };

    // Thrown by a command that cannot do what it was asked; the text says why.
    class CommandError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    using Arguments = std::vector<std::string>;
    using Command =
        std::function<void(Driver& driver, const Arguments& arguments, std::ostream& out)>;

    // Installs the platform services and launches the game.
    explicit Driver(Options options);
    // Quits the game as the app does and removes a temporary data directory.
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Adds or replaces a command ("tap" and "screen" come with the screens).
    void AddCommand(std::string name, Command command);

    // Runs one line; throws CommandError when the command fails.
    void Execute(std::string_view line, std::ostream& out);
    // Runs every line until the end of input or the first failure; gives the
    // exit status: 0, or 2 after printing "error: <why>".
    int Run(std::istream& in, std::ostream& out);

    Core::Game& GetGame() { return game_; }
    Platform::FakeClock& Clock() { return *clock_; }
    const std::filesystem::path& DataDirectory() const { return device_->DataDirectory(); }

    // The frame loop of the driver: the clock moves 1/60 s, then one frame.
    void RunFrames(std::int64_t count);
    // Quit, time passes while the game is closed, launch again.
    void Away(Platform::TimeSpan span);
    // Time passes on the fake clock, refusing to leave the calendar.
    void AdvanceClock(Platform::TimeSpan span);
    // The fake wall clock set by `span`; no time passes.
    void SetClockBy(Platform::TimeSpan span);

    // "500ms", "15s", "2m", "3h", "4d", "1.5s", "-10s".
    static std::optional<Platform::TimeSpan> ParseDuration(std::string_view text);
    // The words of a line, with the comment from "#" on dropped.
    static Arguments SplitWords(std::string_view line);

    // Extra pieces that the executable adds: the views, and commands.
    struct Extension {
        Core::GameScene::ViewsSetup views;
        std::function<void(Driver&)> addCommands;
    };
    // What --help prints.
    static const char* const Usage;
    // The whole program: options, script, exit status.
    static int Main(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                    const Extension& extension = {});

private:
    void AddBuiltInCommands();
    void Launch();
    void CleanUp();

    bool cleanedUp_ = false;
    std::optional<std::uint64_t> seed_;
    std::uint64_t launches_ = 0;
    std::int64_t frameRemainder_ = 0;
    std::shared_ptr<Platform::FakeClock> clock_;
    std::shared_ptr<Platform::MemoryLogSink> log_;
    std::optional<Platform::Device> device_;
    std::map<std::string, Command, std::less<>> commands_;
    Core::Game game_;
};

}  // namespace Tarvic::Frontends::Script
