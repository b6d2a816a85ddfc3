#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "platform/DateTime.h"
#include "platform/Services.h"

namespace Tarvic::Platform::Files {

namespace {

// Writes also run on the background writer's thread, so the injector a test
// sets is guarded.
std::mutex& InjectorMutex() {
    static std::mutex mutex;
    return mutex;
}

FaultInjector& Injector() {
    static FaultInjector injector;
    return injector;
}

int& InjectedCode() {
    static int code = EIO;
    return code;
}

// The system error an injected failure of this step gets; 0 for none.
int Injected(WriteStep step, const std::filesystem::path& target) {
    FaultInjector injector;
    int code = 0;
    {
        std::lock_guard lock(InjectorMutex());
        injector = Injector();
        code = InjectedCode();
    }
    return injector && injector(step, target) ? code : 0;
}

// Each phrase must fit between "cannot " and the target's path, as in "cannot rename the temporary
// file over a.json: ...".
const char* StepName(WriteStep step) {
    switch (step) {
        case WriteStep::Open:
            return "create a temporary file for";
        case WriteStep::Write:
            return "write";
        case WriteStep::Sync:
            return "flush";
        case WriteStep::Close:
            return "close";
        case WriteStep::Rename:
            return "rename the temporary file over";
        case WriteStep::SyncDirectory:
            return "flush the directory of";
    }
    return "write";
}

void SetError(std::string* error, std::string text) {
    if (error != nullptr)
        *error = std::move(text);
}

void SetError(Failure* failure, Failure::Cause cause, std::string text) {
    if (failure != nullptr)
        *failure = Failure{cause, std::move(text)};
}

// Fills `failure` for a failed step; an injected failure reads like EIO.
bool Fail(Failure* failure, WriteStep step, const std::filesystem::path& target, int code) {
    SetError(failure, Failure::FromErrno(code),
             std::string("cannot ") + StepName(step) + " " + target.string() + ": " +
                 std::strerror(code));
    return false;
}

// The English text alone, for the callers that log it.
template <typename Call>
auto TextOnly(std::string* error, Call call) {
    Failure failure;
    auto result = call(error != nullptr ? &failure : nullptr);
    if (error != nullptr && failure.cause != Failure::Cause::none)
        *error = std::move(failure.text);
    return result;
}

// A write may take fewer bytes than offered: if 6 of 10 are taken, the next round offers the last
// 4. On failure errno still holds the reason.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int SyncRetrying(int fd) {
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result;
}

// The temporary file of one write; removed unless it was renamed.
class TemporaryFile {
public:
    // Cleans up after each early return in WriteAtomically. After a failed Create the path is
    // empty, so nothing is unlinked.
    ~TemporaryFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    bool Create(const std::filesystem::path& target) {
        // The temporary file sits beside its target because a rename cannot cross file systems.
        // The ".tmp-" part must match the marker in IsStaleTemporaryName, or leftovers would not
        // be recognised.
        std::string pattern = target.string() + ".tmp-XXXXXX";
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0)
            return false;
        path_ = std::move(pattern);
        return true;
    }
    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }
    // Linux releases the descriptor even when close reports an error.
    int Close() {
        // The descriptor is forgotten before the result is known, so the destructor cannot close
        // the same number again after another thread has been given it.
        const int result = ::close(std::exchange(fd_, -1));
        return result != 0 && errno == EINTR ? 0 : result;
    }
    void Renamed() { path_.clear(); }

private:
    int fd_ = -1;
    std::string path_;
};

// A rename is an entry in the directory, so the directory itself needs an fsync before the new
// name can be expected to survive a power cut.
bool SyncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const int result = SyncRetrying(fd);
    // The close below may change errno, which the caller reports.
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return result == 0;
}

// Makes the reason fit for a file name: "bad json/1" becomes "bad_json_1". With no slash left, the
// file stays in its directory.
std::string SafeReason(std::string_view reason) {
    std::string safe;
    for (const char c : reason) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        safe += plain ? c : '_';
    }
    return safe.empty() ? std::string("aside") : safe;
}

// Renames without ever replacing an existing file: false with EEXIST when
// `to` is taken. The one place where the file systems differ: the browser's
// have neither renameat2 nor hard links, and there the page's one thread is
// the only writer, so a look before the rename is enough.
#ifdef __EMSCRIPTEN__
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::access(to.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}
#else
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two codes mean that the flag or the call is not supported. Any other, EEXIST included,
    // is a real answer and goes to the caller in errno.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system cannot rename without replacing: a hard link cannot
    // replace either.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    // If the old name cannot be removed, the new link is taken back, so a failed move does not
    // leave the file under two names.
    if (::unlink(from.c_str()) != 0) {
        const int savedErrno = errno;
        ::unlink(to.c_str());
        errno = savedErrno;
        return false;
    }
    return true;
}
#endif

}  // namespace

void SetFaultInjector(FaultInjector injector, int code) {
    std::lock_guard lock(InjectorMutex());
    Injector() = std::move(injector);
    InjectedCode() = code;
}

bool WriteAtomically(const std::filesystem::path& target, std::string_view data,
                     std::string* error) {
    return TextOnly(error,
                    [&](Failure* failure) { return WriteAtomically(target, data, failure); });
}

bool WriteAtomically(const std::filesystem::path& target, std::string_view data, Failure* error) {
    if (target.empty() || !target.has_filename()) {
        SetError(error, Failure::Cause::notFound,
                 "cannot write a file without a name: \"" + target.string() + "\"");
        return false;
    }
    TemporaryFile temporary;
    if (const int code = Injected(WriteStep::Open, target))
        return Fail(error, WriteStep::Open, target, code);
    if (!temporary.Create(target))
        return Fail(error, WriteStep::Open, target, errno);

    // A replaced file keeps its permissions; a new one stays private to the user.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(temporary.Fd(), existing.st_mode & 07777);

    if (const int code = Injected(WriteStep::Write, target))
        return Fail(error, WriteStep::Write, target, code);
    if (!WriteAll(temporary.Fd(), data))
        return Fail(error, WriteStep::Write, target, errno);

    if (const int code = Injected(WriteStep::Sync, target))
        return Fail(error, WriteStep::Sync, target, code);
    if (SyncRetrying(temporary.Fd()) != 0)
        return Fail(error, WriteStep::Sync, target, errno);

    const int closeInjected = Injected(WriteStep::Close, target);
    if (temporary.Close() != 0)
        return Fail(error, WriteStep::Close, target, errno);
    if (closeInjected != 0)
        return Fail(error, WriteStep::Close, target, closeInjected);

    if (const int code = Injected(WriteStep::Rename, target))
        return Fail(error, WriteStep::Rename, target, code);
    if (::rename(temporary.Path().c_str(), target.c_str()) != 0)
        return Fail(error, WriteStep::Rename, target, errno);
    temporary.Renamed();

    std::filesystem::path directory = target.parent_path();
    if (directory.empty())
        directory = ".";
    if (const int code = Injected(WriteStep::SyncDirectory, target))
        return Fail(error, WriteStep::SyncDirectory, target, code);
    if (!SyncDirectory(directory))
        return Fail(error, WriteStep::SyncDirectory, target, errno);
    return true;
}

namespace {

// O_NOFOLLOW reports a link as ELOOP, whose standard text speaks of too many levels of links and
// would mislead the reader.
std::string OpenProblem(const std::filesystem::path& file, int code) {
    if (code == ELOOP)
        return "cannot open " + file.string() +
               ": it is a symbolic link, and the game follows none in its data directory";
    return "cannot open " + file.string() + ": " + std::strerror(code);
}

std::optional<std::string> ReadWhole(const std::filesystem::path& file, std::size_t maxSize,
                                     Failure* error, int extraFlags) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | extraFlags);
    if (fd < 0) {
        const int code = errno;
        SetError(error, Failure::FromErrno(code), OpenProblem(file, code));
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        SetError(error, Failure::FromErrno(code),
                 "cannot read " + file.string() + ": " + std::strerror(code));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        SetError(error, Failure::Cause::notAFile,
                 "cannot read " + file.string() + ": not a regular file");
        return std::nullopt;
    }
    // The size may change while reading, so the cap is checked on what was read.
    std::string content;
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            SetError(error, Failure::FromErrno(code),
                     "cannot read " + file.string() + ": " + std::strerror(code));
            return std::nullopt;
        }
        if (count == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(count));
        if (content.size() > maxSize) {
            SetError(error, Failure::Cause::tooLarge,
                     "cannot read " + file.string() + ": larger than " + std::to_string(maxSize) +
                         " bytes");
            return std::nullopt;
        }
    }
    return content;
}

}  // namespace

std::optional<std::string> ReadFile(const std::filesystem::path& file, std::size_t maxSize,
                                    std::string* error) {
    return TextOnly(error, [&](Failure* failure) { return ReadWhole(file, maxSize, failure, 0); });
}

std::optional<std::string> ReadFile(const std::filesystem::path& file, std::size_t maxSize,
                                    Failure* failure) {
    return ReadWhole(file, maxSize, failure, 0);
}

std::optional<std::string> ReadDataFile(const std::filesystem::path& file, std::size_t maxSize,
                                        std::string* error) {
    return TextOnly(
        error, [&](Failure* failure) { return ReadWhole(file, maxSize, failure, O_NOFOLLOW); });
}

std::optional<std::string> ReadDataFile(const std::filesystem::path& file, std::size_t maxSize,
                                        Failure* failure) {
    return ReadWhole(file, maxSize, failure, O_NOFOLLOW);
}

// The caller owns the returned descriptor and must close it; -1 means failure. A new file is
// readable and writable by its user alone.
int OpenForAppend(const std::filesystem::path& file, std::string* error) {
    int fd = -1;
    do {
        fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        SetError(error, OpenProblem(file, errno));
    return fd;
}

bool IsStaleTemporaryName(std::string_view name) {
    // "NAME.tmp-" and the six characters mkostemp puts in place of XXXXXX.
    constexpr std::string_view marker = ".tmp-";
    // The comparison is strict so that something must precede the marker: "a.tmp-abc123" has 12
    // characters and counts, ".tmp-abc123" has 11 and does not.
    if (name.size() > marker.size() + 6) {
        const std::string_view head = name.substr(0, name.size() - 6);
        const std::string_view tail = name.substr(name.size() - 6);
        const bool random = std::all_of(tail.begin(), tail.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
        if (random && head.ends_with(marker))
            return true;
    }
    constexpr std::string_view linked = ".bak.tmp";
    return name.size() > linked.size() && name.ends_with(linked);
}

// Looks at the directory's own entries, not below them. It must not run during a write there,
// since it would unlink that write's temporary file and make the rename fail. The result lists
// what was really removed.
std::vector<std::filesystem::path> RemoveStaleTemporaryFiles(
    const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> removed;
    std::error_code failed;
    std::filesystem::directory_iterator entries(directory, failed);
    if (failed)
        return removed;
    for (const auto& entry : entries) {
        const std::filesystem::path& path = entry.path();
        std::error_code code;
        // Never a directory, whatever its name; a link goes, not what it names.
        if (entry.is_directory(code) && !entry.is_symlink(code))
            continue;
        if (!IsStaleTemporaryName(path.filename().string()))
            continue;
        if (::unlink(path.c_str()) == 0)
            removed.push_back(path);
    }
    return removed;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string_view reason) {
    return MoveAside(file, reason, nullptr);
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string_view reason, std::string* error) {
    const DateTime now = Platform::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(),
                  now.Day(), now.Hour(), now.Minute(), now.Second());
    // For "a.json" and the reason "bad" this gives "a.json.bad-20240305-070809".
    const std::string base = file.string() + "." + SafeReason(reason) + "-" + stamp;

    // Enough for a thousand mishaps in one second; beyond that something loops.
    constexpr int maxAttempts = 1000;
    // The first try uses the plain name, later ones add "-1" up to "-999". Trying the rename
    // itself, rather than looking for a free name first, leaves the choice to RenameNoReplace.
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        std::filesystem::path candidate =
            attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (RenameNoReplace(file, candidate))
            return candidate;
        // Only a taken name is worth another try; a missing source, for example, would fail the
        // same way each time.
        if (errno != EEXIST) {
            SetError(error, "cannot move " + file.string() + " aside: " + std::strerror(errno));
            return std::nullopt;
        }
    }
    SetError(error, "cannot move " + file.string() + " aside: every name is taken");
    return std::nullopt;
}

}  // namespace Tarvic::Platform::Files
