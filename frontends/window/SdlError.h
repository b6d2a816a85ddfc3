#pragma once

#include <stdexcept>
#include <string>

namespace Tarvic::Frontends::Window {

// A failure of SDL or one of its add-ons; the text ends with SDL's own reason.
class SdlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // "what: <SDL_GetError()>".
    static SdlError Last(const std::string& what);
};

}  // namespace Tarvic::Frontends::Window
