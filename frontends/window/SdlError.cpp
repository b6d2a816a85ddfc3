/*
 * Builds an SdlError from a label and SDL's current error text.
 */
#include "frontends/window/SdlError.h"

#include <SDL.h>

namespace Tarvic::Frontends::Window {

SdlError SdlError::Last(const std::string& what) {
    return SdlError(what + ": " + SDL_GetError());
}

}  // namespace Tarvic::Frontends::Window
