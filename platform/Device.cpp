#include "platform/Device.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "platform/Assets.h"
#include "platform/DataDirectory.h"
#include "platform/GameLock.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

namespace Tarvic::Platform {

std::filesystem::path Device::MakeTemporaryDirectory(const char* prefix) {
    std::error_code code;
    const std::filesystem::path base = std::filesystem::temp_directory_path(code);
    // mkdtemp overwrites the X's in place, so the pattern must be a writable string. Without a
    // usable system directory the default prefix gives "/tmp/tarvic-XXXXXX".
    std::string pattern =
        ((code ? std::filesystem::path("/tmp") : base) / (std::string(prefix) + "-XXXXXX"))
            .string();
    if (mkdtemp(pattern.data()) == nullptr) {
        Log::Error("cannot create a temporary directory under " + base.string());
        return {};
    }
    return pattern;
}

Device::Device(Options options) {
    if (options.temporaryDataDirectory) {
        dataDirectory_ = MakeTemporaryDirectory();
        if (dataDirectory_.empty())
            throw std::runtime_error("cannot create a temporary data directory");
        temporary_ = true;
    } else {
        dataDirectory_ = ResolveDataDirectory(options.dataDirectory);
        // Nothing could be saved there: better to stop now, and say why, than
        // to let the player play for nothing.
        if (const std::string problem = DataDirectoryProblem(dataDirectory_); !problem.empty())
            throw std::runtime_error("cannot keep the game's files in " + dataDirectory_.string() +
                                     ": " + problem);
    }
    // Before anything of the directory is read or written: another game's
    // files are not this program's to touch.
    if (options.holdGameLock) {
        GameLock::Take(dataDirectory_, options.gameLockWait);
        holdsGameLock_ = true;
    }
    try {
        Install(options);
    } catch (...) {
        Uninstall();
        throw;
    }
}

void Device::Install(Options& options) {
    Services::SetDataDirectory(dataDirectory_);
    // The log first, so that what the reads below find reaches the file.
    if (options.logFile) {
        fileLog_ = std::make_shared<FileLogSink>(dataDirectory_ / "tarvic.log");
        Log::AddSink(fileLog_);
    }
    Services::SetClock(options.clock ? std::move(options.clock) : std::make_shared<SystemClock>());
    Services::SetRandom(options.random ? std::move(options.random) : std::make_shared<Random>());
    Services::SetAssets(std::make_shared<Assets>(
        options.assetRoots.empty() ? Assets::DefaultRoots() : std::move(options.assetRoots)));
    Services::SetSettings(std::make_shared<SettingsStore>(dataDirectory_ / "settings.json"));
    if (options.fileWriter)
        Services::SetFileWriter(std::move(options.fileWriter));
    if (options.installNotifications)
        options.installNotifications(dataDirectory_);
}

void Device::Uninstall() {
    if (fileLog_)
        Log::RemoveSink(fileLog_);
    Services::Reset();
    if (holdsGameLock_)
        GameLock::Release();
}

Device::~Device() {
    // The last writes reach the disk, and their failures the log file.
    Services::GetFileWriter().Flush();
    Uninstall();
    if (temporary_) {
        std::error_code ignored;
        std::filesystem::remove_all(dataDirectory_, ignored);
    }
}

}  // namespace Tarvic::Platform
