#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <utility>

#include "frontends/window/WindowPlacement.h"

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
        // On the display as the player left it (the settings), else the
        // largest portrait window its usable area holds; the width and height
        // above stay as they are when `sizeAsked`.
        bool placed = false;
        bool sizeAsked = false;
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
    void Present();

    // Outer position and client size, as the settings keep it; nullopt in
    // fullscreen, minimised or maximised, where it says nothing of the
    // player's choice.
    std::optional<WindowPlacement::Rect> Placement() const;
    // Moves the window (and shrinks it in its shape) so that with the frame
    // the window manager drew it lies on its display's usable area.
    void KeepOnScreen();
    // Restores a minimised window and raises it over the others, with the
    // desktop's activation token where one was given (empty: none).
    void BringToFront(const std::string& activationToken = {});

private:
    void SetIcon();
    WindowPlacement::Frame FrameOrExpected() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace Tarvic::Frontends::Window
