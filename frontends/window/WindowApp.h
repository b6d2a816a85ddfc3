#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frontends/window/SdlRuntime.h"
#include "frontends/window/Window.h"

namespace Tarvic::Core {
class Game;
}
namespace Tarvic::Engine {
class FrameLoop;
}

namespace Tarvic::Frontends::Window {

class InputController;
class SceneRenderer;

// The game in a window: launches it, runs its frames at the scene's target
// rate on the platform clock, turns events into taps, redraws only when the
// scene changed, and quits the game (its end of play) when the window closes.
//
// With a screenshot file it runs on SDL's offscreen video driver instead:
// N frames back to back, then a PNG of what the window shows, then quits.
class WindowApp {
public:
    struct Options {
        Window::Options window;
        std::optional<std::filesystem::path> screenshot;
        std::int64_t frames = 1;
        // Where SVG pictures drawn at a size are kept for later starts (none when empty).
        std::filesystem::path pictureCache;
        // How the loop waits for the next frame (tests; a real sleep when empty).
        std::function<void(std::chrono::nanoseconds)> sleep;
    };

    // Brings up SDL and opens the window. Throws SdlError where no display can
    // be opened (its text says why, in one line); the game is not touched then.
    explicit WindowApp(const Options& options);
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // The whole run, ending with the game's quit; 0 when done. Throws SdlError
    // (after the quit) when the screenshot cannot be written.
    int Run(Core::Game& game);

    // The pieces of a run, for tests and benchmarks: Begin launches the game;
    // each loop turn handles the waiting events (false once the window was
    // closed), steps one frame and draws when something changed; End quits.
    void Begin(Core::Game& game);
    bool HandleEvents();
    void StepFrame();
    bool DrawIfChanged();
    void End();

    Window& GetWindow() { return *window_; }
    SceneRenderer& Renderer() { return *renderer_; }
    // Between Begin and End.
    InputController& Input() { return *input_; }

    // Frames in a row that changed nothing before the loop sleeps to the
    // next second boundary or event instead of the next frame.
    static constexpr int IdleAfterQuietFrames = 2;

private:
    static std::chrono::nanoseconds UntilNextSecond();
    void SyncOutput();
    void ShowIfAsked();
    // Where the player left the window, for the next start.
    void RememberPlacement();

    Options options_;
    std::unique_ptr<SdlRuntime> runtime_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<InputController> input_;
    std::unique_ptr<Engine::FrameLoop> loop_;
    Core::Game* game_ = nullptr;
    std::chrono::steady_clock::time_point lastShowCheck_;
    // Set by a click on the desktop's notification: the activation token.
    std::optional<std::string> clickedToken_;
    Uint64 settleUntil_ = 0;
};

}  // namespace Tarvic::Frontends::Window
