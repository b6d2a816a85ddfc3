#include "platform/GameLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <thread>

#include "platform/FileLock.h"
#include "platform/Log.h"

namespace Tarvic::Platform {

namespace {

struct Held {
    std::filesystem::path directory;
    FileLock lock;
};

std::optional<Held>& Holding() {
    static std::optional<Held> held;
    return held;
}

}  // namespace

GameLock::AlreadyRunning::AlreadyRunning(const std::filesystem::path& directory)
    : std::runtime_error("Tarvic is already running on " + directory.string()),
      directory_(directory) {}

void GameLock::Take(const std::filesystem::path& directory, std::chrono::milliseconds wait) {
    if (IsHeldHere(directory))
        return;
    const auto file = directory / FileName;
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (auto lock = FileLock::TryLock(file)) {
            Holding() = Held{directory, std::move(*lock)};
            return;
        }
        // Not held by anyone, only not to be opened: play on, as before.
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            Log::Error("cannot take the game's lock " + file.string() +
                       "; a second game on this folder would not be stopped");
            return;
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() >= until)
            throw AlreadyRunning(directory);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void GameLock::Release() {
    Holding().reset();
}

bool GameLock::IsHeldHere(const std::filesystem::path& directory) {
    const auto& held = Holding();
    if (!held)
        return false;
    std::error_code ignored;
    return held->directory == directory ||
           std::filesystem::equivalent(held->directory, directory, ignored);
}

bool GameLock::IsHeldElsewhere(const std::filesystem::path& directory) {
    return !IsHeldHere(directory) && FileLock::IsHeld(directory / FileName);
}

bool GameLock::AskToShow(const std::filesystem::path& directory) {
    const auto file = directory / ShowRequestName;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool GameLock::TakeShowRequest(const std::filesystem::path& directory) {
    return ::unlink((directory / ShowRequestName).c_str()) == 0;
}

}  // namespace Tarvic::Platform
