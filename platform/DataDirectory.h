#pragma once

#include <filesystem>
#include <optional>

namespace Tarvic::Platform {

// The per-user data directory: $XDG_DATA_HOME/tarvic, else ~/.local/share/tarvic,
// unless the command line named another. Created on first use.
std::filesystem::path ResolveDataDirectory(const std::optional<std::filesystem::path>& override);

}  // namespace Tarvic::Platform
