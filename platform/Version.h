#pragma once

#include <string_view>

namespace Tarvic::Platform {

// The game's version, from the one place the build sets it (the project's
// version): every program's --version and the settings show this.
class Version {
public:
    static std::string_view Text();
};

}  // namespace Tarvic::Platform
