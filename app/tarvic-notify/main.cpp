// tarvic-notify: shows the game's scheduled notifications on the desktop
// while the game is closed. The game starts it; it detaches, waits for the
// fire times in the data directory's schedule, and ends when nothing is left.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/DataDirectory.h"
#include "platform/Log.h"
#include "platform/Process.h"
#include "platform/backends/DesktopNotifier.h"
#include "platform/backends/GameProcessLauncher.h"
#include "platform/backends/NotificationFile.h"
#include "platform/backends/NotificationWaiter.h"
#include "platform/backends/WallClockSleeper.h"

namespace {

using namespace Tarvic;

constexpr const char* Usage =
    "usage: tarvic-notify [OPTIONS]\n"
    "Shows the notifications Tarvic scheduled while the game is closed; a click\n"
    "on one starts the game. The game starts it by itself.\n"
    "\n"
    "  --data-dir DIR   the game's data directory\n"
    "                   (default $XDG_DATA_HOME/tarvic or ~/.local/share/tarvic)\n"
    "  --game PROGRAM   the game a click starts (default: tarvic beside this program)\n"
    "  --foreground     stay attached to the terminal\n"
    "  --help, --version\n";

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::filesystem::path> dataDirectory;
    std::optional<std::filesystem::path> game;
    bool foreground = false;
    Platform::CommandLine line("tarvic-notify", Usage);
    line.Flag("--foreground", [&] { foreground = true; })
        .Value("--data-dir", "takes a directory",
               [&](std::string_view directory) {
                   dataDirectory = std::filesystem::path(directory);
                   return !directory.empty();
               })
        .Value("--game", "takes a program", [&](std::string_view program) {
            game = std::filesystem::path(program);
            return !program.empty();
        });
    if (const auto status = line.Read(argc, argv, std::cout, std::cerr))
        return *status;
    try {
        const std::filesystem::path data =
            std::filesystem::absolute(Platform::ResolveDataDirectory(dataDirectory));
        if (!game)
            game = Platform::Process::OwnExecutable().parent_path() / "tarvic";
        if (!foreground) {
            std::string error;
            if (!Platform::Process::DetachSelf(&error))
                std::fprintf(stderr, "tarvic-notify: cannot detach (%s); staying\n", error.c_str());
        }
        Platform::Log::AddSink(std::make_shared<Platform::FileLogSink>(data / "tarvic.log"));
        if (foreground)
            Platform::Log::AddSink(std::make_shared<Platform::StderrLogSink>());

        Platform::SystemClock clock;
        Platform::DesktopNotifier notifier;
        Platform::WallClockSleeper sleeper(data / Platform::NotificationFile::FileName,
                                           [&notifier] { return notifier.HasEvents(); });
        Platform::GameProcessLauncher launcher(*game, data);
        // The bus it serves is recorded: a waiter left from an ended session
        // gives way to the next session's.
        notifier.StayOnSessionBus();
        Platform::NotificationWaiter::Parts parts{clock, notifier, sleeper, launcher};
        parts.bus = Platform::DesktopNotifier::SessionBusAddress();
        parts.busAnswers = &Platform::DesktopNotifier::BusAnswers;
        Platform::NotificationWaiter waiter(data, parts);
        const auto outcome = waiter.Run();
        return outcome == Platform::NotificationWaiter::Outcome::unreadableSchedule ? 1 : 0;
    } catch (const std::exception& error) {
        Platform::Log::Error(std::string("notify: ") + error.what());
        std::fprintf(stderr, "tarvic-notify: %s\n", error.what());
        return 1;
    }
}
