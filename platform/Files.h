#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Failure.h"

namespace Tarvic::Platform::Files {

// Steps of a durable write, named so that tests can make one of them fail.
enum class WriteStep { Open, Write, Sync, Close, Rename, SyncDirectory };

// Returns true to make the given step fail as if the system had refused it,
// with the system error `code` (by default an I/O error).
using FaultInjector = std::function<bool(WriteStep step, const std::filesystem::path& target)>;
void SetFaultInjector(FaultInjector injector, int code = EIO);

// Replaces `target` durably: temporary file in the same directory, fsync,
// checked close, rename over the target, fsync of the directory. On failure the
// old target is untouched, the temporary file is removed, and `error` says why.
// The one exception is a failed fsync of the directory: the new content is
// already in place then, but may not survive a power loss, so it still fails.
bool WriteAtomically(const std::filesystem::path& target, std::string_view data,
                     std::string* error = nullptr);
// As above, with the class of the failure beside its text.
bool WriteAtomically(const std::filesystem::path& target, std::string_view data, Failure* failure);

// Reads a whole file; nullopt when it is missing, unreadable or larger than maxSize.
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::size_t maxSize,
                                    std::string* error = nullptr);
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::size_t maxSize,
                                    Failure* failure);
// ReadFile for a file of the data directory: a symbolic link planted in its
// place is refused, never followed.
std::optional<std::string> ReadDataFile(const std::filesystem::path& file, std::size_t maxSize,
                                        std::string* error = nullptr);
std::optional<std::string> ReadDataFile(const std::filesystem::path& file, std::size_t maxSize,
                                        Failure* failure);

// Opens a file of the data directory to append to, created private to the
// user when missing; a symbolic link in its place is refused. The descriptor,
// or -1 with `error` set.
int OpenForAppend(const std::filesystem::path& file, std::string* error = nullptr);

// What a durable write that was cut short leaves beside its target: the
// temporary "NAME.tmp-XXXXXX" of WriteAtomically, and "NAME.tmp" of the
// backup's second name. Only these are ever removed.
bool IsStaleTemporaryName(std::string_view fileName);
// Removes every such file in `directory` (not below it); gives what went.
std::vector<std::filesystem::path> RemoveStaleTemporaryFiles(
    const std::filesystem::path& directory);

// Renames `file` to a new, unused name beside it that carries `reason` and the
// current date and time; gives the new path. Never deletes anything.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string_view reason);
// As above; `error` says why when nothing was moved.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string_view reason, std::string* error);

}  // namespace Tarvic::Platform::Files
