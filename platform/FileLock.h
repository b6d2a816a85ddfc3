#pragma once

#include <filesystem>
#include <optional>

namespace Tarvic::Platform {

// An advisory lock on a file (flock), held while the object lives. The lock
// file is created when missing and left in place; only the lock matters.
class FileLock {
public:
    // Takes the lock at once or gives nullopt when another holder has it (or
    // the file cannot be opened).
    static std::optional<FileLock> TryLock(const std::filesystem::path& file);
    // Whether someone holds the lock now (taken and given back at once).
    static bool IsHeld(const std::filesystem::path& file);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    void Release();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace Tarvic::Platform
