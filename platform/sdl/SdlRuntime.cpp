#include "platform/sdl/SdlRuntime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/sdl/SdlError.h"

namespace Tarvic::Platform::Sdl {

namespace {

// SDL_Init and TTF_Init count their users; SDL_image does not, so count here.
int imageUsers = 0;

}  // namespace

SdlRuntime::SdlRuntime(bool video) : video_(video) {
    // Our windows are the game's own; the screensaver may run while idle.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        throw SdlError::Last("SDL events");
    if (video_ && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SdlError error = SdlError::Last("no display");
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        throw error;
    }
    if (TTF_Init() != 0) {
        SdlError error = SdlError::Last("SDL_ttf");
        if (video_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        throw error;
    }
    // SVG is built into SDL_image; PNG is the screenshots' format.
    if (imageUsers++ == 0)
        IMG_Init(IMG_INIT_PNG);
}

SdlRuntime::~SdlRuntime() {
    if (--imageUsers == 0)
        IMG_Quit();
    TTF_Quit();
    if (video_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    if (SDL_WasInit(0) == 0)
        SDL_Quit();
}

void SdlRuntime::UseOffscreenVideo() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Nothing is shown, so a window's pixels stay in memory: no GL (which would
    // be Mesa's software rasteriser there) to put them on a screen.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
}

}  // namespace Tarvic::Platform::Sdl
