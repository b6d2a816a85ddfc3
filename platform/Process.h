#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Tarvic::Platform::Process {

// Starts `program` with `arguments` as a process of its own session, without
// a terminal (standard streams on /dev/null, working directory "/"), that
// outlives the caller and is never its child to reap. False with `error` when
// it could not be started.
bool StartDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   std::string* error = nullptr);

// Turns the calling process into such a detached one: it forks, the parent
// exits at once, and the child goes on in a new session with no terminal.
// False with `error` when it could not; the caller then runs as it was.
bool DetachSelf(std::string* error = nullptr);

// The running program's own file (for the programs installed beside it).
std::filesystem::path OwnExecutable();

}  // namespace Tarvic::Platform::Process
