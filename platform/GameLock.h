#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace Tarvic::Platform {

// One game per data directory. A program that writes a game (the game in any
// front end, the scripted driver, an import) holds "game.lock" there for its
// whole run; a second one is refused. The waiter takes it only for the moment
// it marks what it shows, so a start waits a little before it gives up.
class GameLock {
public:
    static constexpr const char* FileName = "game.lock";
    // Left by a second window game for the one that runs: bring your window up.
    static constexpr const char* ShowRequestName = "show-window.request";

    // Why a program does not start: the data directory has its game already.
    class AlreadyRunning : public std::runtime_error {
    public:
        explicit AlreadyRunning(const std::filesystem::path& directory);
        const std::filesystem::path& Directory() const { return directory_; }

    private:
        std::filesystem::path directory_;
    };

    // Takes the lock of `directory` for this process, trying for up to `wait`.
    // Throws AlreadyRunning when someone else keeps it; a lock file that
    // cannot be opened at all is logged and the program plays on unlocked.
    static void Take(const std::filesystem::path& directory, std::chrono::milliseconds wait);
    static void Release();
    // Whether this process holds the lock of `directory`.
    static bool IsHeldHere(const std::filesystem::path& directory);
    // Whether writes of another live program may be under way in `directory`.
    static bool IsHeldElsewhere(const std::filesystem::path& directory);

    // A second game asks the running one to show itself; the running one
    // takes the request (true once per request).
    static bool AskToShow(const std::filesystem::path& directory);
    static bool TakeShowRequest(const std::filesystem::path& directory);
};

}  // namespace Tarvic::Platform
