/*
 * Wraps flock on a lock file in a move-only owner of the descriptor. TryLock opens the file and
 * asks for the lock without waiting; Release, also run by the destructor, gives it back.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/Log.h"

namespace Tarvic::Platform {

namespace {

int OpenLockFile(const std::filesystem::path& file) {
    constexpr int flags = O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(file.c_str(), flags, 0644);
    if (fd < 0 && errno == ELOOP) {
        // A link planted where our lock file goes would make us create files
        // wherever it points: drop the link itself and take our own file.
        Log::Error("lock: " + file.string() + " was a symbolic link; replaced by a plain file");
        ::unlink(file.c_str());
        // Tried once more only: if this open fails too, the negative descriptor makes TryLock give
        // nullopt.
        fd = ::open(file.c_str(), flags, 0644);
    }
    return fd;
}

}  // namespace

std::optional<FileLock> FileLock::TryLock(const std::filesystem::path& file) {
    const int fd = OpenLockFile(file);
    if (fd < 0)
        return std::nullopt;
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return FileLock(fd);
}

bool FileLock::IsHeld(const std::filesystem::path& file) {
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored))
        return false;
    // The temporary lock dies at the end of this statement, which releases it. A file that exists
    // but cannot be opened also counts as held.
    return !TryLock(file).has_value();
}

// The source is left with -1, so its destructor releases nothing.
FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    Release();
}

void FileLock::Release() {
    // The -1 set below makes a second call harmless.
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace Tarvic::Platform
