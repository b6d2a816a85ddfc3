#include "frontends/window/SdlRuntime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "frontends/window/SdlError.h"
#include "platform/Log.h"

namespace Tarvic::Frontends::Window {

namespace {

// SDL_Init and TTF_Init count their users; SDL_image does not, so count here.
int imageUsers = 0;

// True unless SDL came up on a driver without a screen that nobody asked
// for, by SDL_VIDEODRIVER or UseOffscreenVideo.
bool IsDisplayDriverChosen() {
    const char* current = SDL_GetCurrentVideoDriver();
    if (current == nullptr)
        return false;
    const std::string_view driver = current;
    if (driver != "offscreen" && driver != "dummy")
        return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked != nullptr && std::string_view(asked).find(driver) != std::string_view::npos;
}

// Wayland's client library prints an error line of its own when it finds no
// runtime directory (a console, a login over ssh); without one it cannot
// reach a compositor anyway (but by an absolute WAYLAND_DISPLAY), so SDL is
// told to try the other display drivers only. A driver asked for is kept.
void SkipUnreachableWayland() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((runtime != nullptr && *runtime != '\0') || (wayland != nullptr && wayland[0] == '/'))
        return;
    if (const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER); asked != nullptr && *asked != '\0')
        return;
    std::string others;
    for (int index = 0; index < SDL_GetNumVideoDrivers(); ++index) {
        const std::string_view driver = SDL_GetVideoDriver(index);
        // The screenless ones stay out: nobody asked for them.
        if (driver == "wayland" || driver == "offscreen" || driver == "dummy" || driver == "evdev")
            continue;
        others += (others.empty() ? "" : ",") + std::string(driver);
    }
    if (!others.empty())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
}

}  // namespace

SdlRuntime::SdlRuntime(bool video) : video_(video) {
    // Our windows are the game's own; the screensaver may run while idle.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window's class (X11) and app id (Wayland) name the desktop entry,
    // so that desktops group the window with its entry and icon, whatever
    // the program file is called. A class set from outside is kept.
    setenv("SDL_VIDEO_X11_WMCLASS", DesktopEntryId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", DesktopEntryId, 0);
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        throw SdlError::Last("SDL events");
    if (video_)
        SkipUnreachableWayland();
    if (video_ && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SdlError error = SdlError::Last("no display");
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        throw error;
    }
    if (video_ && !IsDisplayDriverChosen()) {
        // Without a display SDL falls back on a driver that shows nothing: a
        // window there would play on unseen.
        const std::string driver = SDL_GetCurrentVideoDriver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        throw SdlError("no display (only SDL's " + driver + " video)");
    }
    if (TTF_Init() != 0) {
        SdlError error = SdlError::Last("SDL_ttf");
        if (video_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        throw error;
    }
    if (video_) {
        pads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!pads_)
            Platform::Log::Info(std::string("window: no pads: ") + SDL_GetError());
    }
    // SVG is built into SDL_image; PNG is the screenshots' format.
    if (imageUsers++ == 0)
        IMG_Init(IMG_INIT_PNG);
}

SdlRuntime::~SdlRuntime() {
    if (--imageUsers == 0)
        IMG_Quit();
    TTF_Quit();
    if (pads_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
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

}  // namespace Tarvic::Frontends::Window
