/*
 * Builds an error from the caller's label and SDL's current error text.
 */
#include "platform/sdl/SdlError.h"

#include <SDL.h>

namespace Tarvic::Platform::Sdl {

SdlError SdlError::Last(const std::string& what) {
    return SdlError(what + ": " + SDL_GetError());
}

}  // namespace Tarvic::Platform::Sdl
