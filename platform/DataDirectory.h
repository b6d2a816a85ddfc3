#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Tarvic::Platform {

// The per-user data directory: $XDG_DATA_HOME/tarvic, else ~/.local/share/tarvic,
// unless the command line named another. Created on first use.
std::filesystem::path ResolveDataDirectory(const std::optional<std::filesystem::path>& override);

// Why the game cannot keep its files in `directory` (it cannot be created,
// is not a directory, or no file can be created in it); empty when it can.
// A missing directory is created.
std::string DataDirectoryProblem(const std::filesystem::path& directory);
// Where the player keeps documents, for files the game writes for the player
// (an export of the save): $XDG_DOCUMENTS_DIR, else the XDG_DOCUMENTS_DIR
// line of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config by default), else
// ~/Documents; created when missing. The home folder when none of them can
// be made.
std::filesystem::path DocumentsDirectory();
// The per-user cache of the game, for what can be made again at any time
// (pictures drawn at a size): $XDG_CACHE_HOME/tarvic, else ~/.cache/tarvic.
// Not created here.
std::filesystem::path CacheDirectory();

}  // namespace Tarvic::Platform
