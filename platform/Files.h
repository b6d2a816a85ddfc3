#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Tarvic::Platform::Files {

// Steps of a durable write, named so that tests can make one of them fail.
enum class WriteStep { Open, Write, Sync, Close, Rename, SyncDirectory };

// Returns true to make the given step fail as if the system had refused it.
using FaultInjector = std::function<bool(WriteStep step, const std::filesystem::path& target)>;
void SetFaultInjector(FaultInjector injector);

// Replaces `target` durably: temporary file in the same directory, fsync,
// checked close, rename over the target, fsync of the directory. On failure the
// old target is untouched, the temporary file is removed, and `error` says why.
// The one exception is a failed fsync of the directory: the new content is
// already in place then, but may not survive a power loss, so it still fails.
bool WriteAtomically(const std::filesystem::path& target, std::string_view data,
                     std::string* error = nullptr);

// Reads a whole file; nullopt when it is missing, unreadable or larger than maxSize.
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::size_t maxSize,
                                    std::string* error = nullptr);

// Renames `file` to a new, unused name beside it that carries `reason` and the
// current date and time; gives the new path. Never deletes anything.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string_view reason);
// As above; `error` says why when nothing was moved.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string_view reason, std::string* error);

}  // namespace Tarvic::Platform::Files
