#include "platform/DataDirectory.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/Log.h"

namespace Tarvic::Platform {

namespace {

// An empty HOME counts as unset, since it would turn the paths built on it into relative ones.
std::optional<std::filesystem::path> HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home);
    // Services and containers may run without HOME; the password database knows.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry also yields 0, with `found` left null, so both are tested. The
    // strings of the entry lie in `buffer`; the returned path holds its own copy.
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
    // The error-code overload does not throw when the working directory is gone; the result is
    // then the relative path "tarvic".
    std::error_code code;
    return std::filesystem::current_path(code) / "tarvic";
}

// The value of KEY="..." in user-dirs.dirs, with "$HOME/" read as the home
// folder; only absolute paths and $HOME-relative ones are allowed there.
std::optional<std::filesystem::path> UserDirsEntry(const std::filesystem::path& file,
                                                   std::string_view key,
                                                   const std::filesystem::path& home) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // The key must start the line and be followed directly by "=", which skips comment lines
        // and longer names. The size test keeps the index inside the line.
        if (line.rfind(key, 0) != 0 || line.size() <= key.size() || line[key.size()] != '=')
            continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // "$HOME/Docs" leaves "/Docs", then "Docs". The slashes must go, because joining a path
        // with an absolute one discards the left side.
        if (value.rfind("$HOME", 0) == 0) {
            std::string rest = value.substr(5);
            while (!rest.empty() && rest.front() == '/')
                rest.erase(rest.begin());
            // "$HOME/" alone means the home folder itself, which is no documents folder.
            if (rest.empty())
                return std::nullopt;
            return home / rest;
        }
        if (!value.empty() && value.front() == '/')
            return std::filesystem::path(value);
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path CacheDirectory() {
    // The XDG base directory rules ignore a relative XDG_CACHE_HOME.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg == '/')
        return std::filesystem::path(xdg) / "tarvic";
    return HomeDirectory().value_or(std::filesystem::path(".")) / ".cache" / "tarvic";
}

std::filesystem::path DocumentsDirectory() {
    const std::filesystem::path home = HomeDirectory().value_or(std::filesystem::path("."));
    std::optional<std::filesystem::path> wanted;
    if (const char* own = std::getenv("XDG_DOCUMENTS_DIR"); own != nullptr && *own == '/')
        wanted = std::filesystem::path(own);
    if (!wanted) {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        const std::filesystem::path configHome =
            config != nullptr && *config == '/' ? std::filesystem::path(config) : home / ".config";
        wanted = UserDirsEntry(configHome / "user-dirs.dirs", "XDG_DOCUMENTS_DIR", home);
    }
    if (!wanted)
        wanted = home / "Documents";
    std::error_code code;
    std::filesystem::create_directories(*wanted, code);
    // The second test also asks whether the path ends up as a directory; `code` alone would not
    // settle that.
    if (code || !std::filesystem::is_directory(*wanted, code)) {
        Log::Error("documents folder: cannot create " + wanted->string() + "; using " +
                   home.string());
        return home;
    }
    return *wanted;
}

// An empty override counts as none. A failed creation is only logged and the path is returned all
// the same, so the caller learns of it through DataDirectoryProblem.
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
    // The type is looked at before `code`, because a missing path may set an error as well and
    // would be reported instead of created.
    if (status.type() == std::filesystem::file_type::not_found) {
        std::error_code why;
        std::filesystem::create_directories(directory, why);
        // Asked again so that `status` and `code` describe the directory just made, not the
        // earlier miss.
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
    // The six X's are replaced to form an unused name, so an existing file is never opened and two
    // running programs do not collide.
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return std::string("no file can be created in it: ") + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

}  // namespace Tarvic::Platform
