#include "platform/DataDirectory.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Log.h"

namespace Tarvic::Platform {

namespace {

std::optional<std::filesystem::path> HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home);
    // Services and containers may run without HOME; the password database knows.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && *found->pw_dir != '\0')
        return std::filesystem::path(found->pw_dir);
    return std::nullopt;
}

std::filesystem::path DefaultDataDirectory() {
    // The XDG base directory rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
        return std::filesystem::path(xdg) / "tarvic";
    if (auto home = HomeDirectory())
        return *home / ".local" / "share" / "tarvic";
    std::error_code code;
    return std::filesystem::current_path(code) / "tarvic";
}

}  // namespace

std::filesystem::path ResolveDataDirectory(const std::optional<std::filesystem::path>& override) {
    const std::filesystem::path directory =
        override && !override->empty() ? *override : DefaultDataDirectory();
    std::error_code code;
    std::filesystem::create_directories(directory, code);
    if (code)
        Log::Error("data directory: cannot create " + directory.string() + ": " + code.message());
    return directory;
}

std::string DataDirectoryProblem(const std::filesystem::path& directory) {
    std::error_code code;
    auto status = std::filesystem::status(directory, code);
    if (status.type() == std::filesystem::file_type::not_found) {
        std::error_code why;
        std::filesystem::create_directories(directory, why);
        status = std::filesystem::status(directory, code);
        if (status.type() == std::filesystem::file_type::not_found)
            return "it does not exist and cannot be created" +
                   (why ? ": " + why.message() : std::string());
    }
    if (code)
        return code.message();
    if (status.type() != std::filesystem::file_type::directory)
        return "it is not a directory";
    // The only sure test of writing is to write: permissions, read-only mounts
    // and full quotas all show here. The name is one a launch cleans up.
    std::string probe = (directory / "tarvic-probe.tmp-XXXXXX").string();
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return std::string("no file can be created in it: ") + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

}  // namespace Tarvic::Platform
