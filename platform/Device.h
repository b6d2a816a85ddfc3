#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/FileWriter.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace Tarvic::Platform {

// The device one run of the game sees: it installs the platform services
// (clock, random source, assets, data directory with its settings store and
// log file) for its lifetime and removes them again. The game, the scripted
// driver, the benchmarks and the tests all start this way; only what they
// install differs.
class Device {
public:
    struct Options {
        // The data directory; the per-user one when absent.
        std::optional<std::filesystem::path> dataDirectory;
        // A fresh temporary data directory instead, removed with the device.
        bool temporaryDataDirectory = false;
        // The system clock and an unseeded generator when null.
        std::shared_ptr<Clock> clock;
        std::shared_ptr<Random> random;
        // The shipped assets' places when empty.
        std::vector<std::filesystem::path> assetRoots;
        // Log lines also go to tarvic.log in the data directory.
        bool logFile = true;
        // This program writes the game of the data directory: it holds the
        // game's lock for its lifetime, and a second one is refused
        // (GameLock::AlreadyRunning). How long to wait for a waiter that holds
        // the lock a moment while it marks what it shows.
        bool holdGameLock = false;
        std::chrono::milliseconds gameLockWait{2000};
        // Where the data directory's durable writes go; in the frame when null.
        std::shared_ptr<FileWriter> fileWriter;
        // Installs the notification service once the data directory and the
        // settings are in place (the game installs the desktop's); when null,
        // the local one over the data directory is made on first use.
        std::function<void(const std::filesystem::path& dataDirectory)> installNotifications;
    };

    explicit Device(Options options);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const std::filesystem::path& DataDirectory() const { return dataDirectory_; }
    bool HasTemporaryDataDirectory() const { return temporary_; }

    // "tarvic-XXXXXX" under the system's temporary directory; empty on failure.
    static std::filesystem::path MakeTemporaryDirectory(const char* prefix = "tarvic");

private:
    void Install(Options& options);
    void Uninstall();

    std::filesystem::path dataDirectory_;
    bool temporary_ = false;
    bool holdsGameLock_ = false;
    std::shared_ptr<LogSink> fileLog_;
};

}  // namespace Tarvic::Platform
