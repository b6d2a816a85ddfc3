#pragma once

#include <SDL.h>

#include <string>
#include <utility>

namespace Tarvic::Frontends::Window {

// The game's window: portrait, resizable, titled "Tarvic" with the game's
// icon, drawing at the screen's own pixel density (on a high-DPI screen the
// output has more pixels than the window has coordinates). The renderer is
// the accelerated one where there is one, else SDL's software renderer.
// Needs a live SdlRuntime with video. Throws SdlError when no window opens.
class Window {
public:
    struct Options {
        int width = 540;
        int height = 960;
        bool fullscreen = false;
        // Not shown on screen (screenshots, benchmarks).
        bool hidden = false;
        // SDL's software renderer even where an accelerated one exists.
        bool software = false;
    };

    explicit Window(const Options& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    // In output pixels.
    std::pair<int, int> OutputSize() const;
    // In window coordinates (what mouse events give).
    std::pair<int, int> Size() const;
    // Output pixels per window coordinate, per axis.
    std::pair<float, float> PixelsPerPoint() const;
    std::string RendererName() const;

    bool IsFullscreen() const;
    void ToggleFullscreen();
    // Restored when minimised and raised above the others, as far as the
    // window manager lets a program raise itself.
    void BringToFront();
    void Present();

private:
    void SetIcon();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace Tarvic::Frontends::Window
