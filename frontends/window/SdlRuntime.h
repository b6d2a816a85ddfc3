#pragma once

namespace Tarvic::Frontends::Window {

// SDL, SDL_ttf and SDL_image brought up for as long as one of these lives;
// nested ones share the libraries. With video, the video subsystem too (it is
// what fails where no display can be opened); without, only what drawing into
// memory needs. Throws SdlError when a library cannot start.
class SdlRuntime {
public:
    // The desktop entry's name (org.tarvic.tarvic.desktop), which the window's class
    // matches.
    static constexpr const char* DesktopEntryId = "org.tarvic.tarvic";

    explicit SdlRuntime(bool video);
    ~SdlRuntime();
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;

    // Asks for SDL's offscreen video driver (no display needed); call before
    // the first SdlRuntime with video.
    static void UseOffscreenVideo();

private:
    bool video_;
    // Pads come with the video (the window's input); none where SDL has no
    // game-controller layer, and the game plays on.
    bool pads_ = false;
};

}  // namespace Tarvic::Frontends::Window
