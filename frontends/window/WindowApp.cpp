#include "frontends/window/WindowApp.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "core/Game.h"
#include "engine/FrameLoop.h"
#include "engine/Scene.h"
#include "frontends/window/InputController.h"
#include "frontends/window/SceneRenderer.h"
#include "frontends/window/Screenshot.h"
#include "frontends/window/SdlError.h"
#include "platform/GameLock.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/TimeSpan.h"
#include "platform/backends/NotificationService.h"

namespace Tarvic::Frontends::Window {

namespace {

// How long after the start the window is kept on the screen against a frame
// larger than expected; later, where it lies is the player's doing.
constexpr Uint64 SettleMilliseconds = 3000;

Window::Options WindowOptions(const WindowApp::Options& options) {
    Window::Options window = options.window;
    if (options.screenshot) {
        // What the window shows, drawn the way the benchmarks measure it.
        window.hidden = true;
        window.software = true;
        window.fullscreen = false;
        window.placed = false;
    }
    return window;
}

}  // namespace

WindowApp::WindowApp(const Options& options) : options_(options) {
    if (options_.screenshot)
        SdlRuntime::UseOffscreenVideo();
    runtime_ = std::make_unique<SdlRuntime>(true);
    window_ = std::make_unique<Window>(WindowOptions(options_));
    renderer_ = std::make_unique<SceneRenderer>(window_->Renderer());
    if (!options_.pictureCache.empty())
        renderer_->Pictures().KeepDrawnPicturesIn(options_.pictureCache);
    settleUntil_ = SDL_GetTicks64() + SettleMilliseconds;
}

WindowApp::~WindowApp() {
    if (game_ != nullptr)
        End();
}

void WindowApp::Begin(Core::Game& game) {
    game_ = &game;
    game.Launch();
    Platform::Log::Debug("window: drawing with the " + window_->RendererName() + " renderer");
    Engine::Scene& scene = game.GetScene();
    input_ = std::make_unique<InputController>(scene, renderer_->Config());
    input_->SetRelayout([this] { SyncOutput(); });
    loop_ = std::make_unique<Engine::FrameLoop>(scene);
    SyncOutput();
    // A request left while no window game ran is not for this one.
    Platform::GameLock::TakeShowRequest(Platform::Services::GetDataDirectory());
    lastShowCheck_ = std::chrono::steady_clock::now();
    // A click on the desktop's warning opens the alert in this window: the
    // window comes forward, minimised or under others.
    Platform::NotificationService::SetClickedHandler(
        [this](const std::string& activationToken) { clickedToken_ = activationToken; });
}

void WindowApp::ShowIfAsked() {
    if (clickedToken_) {
        Platform::Log::Info("window: a click on the desktop's notification asked for this window");
        window_->BringToFront(*std::exchange(clickedToken_, std::nullopt));
    }
    // A second start of the game on this folder asks for this window.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastShowCheck_ < std::chrono::seconds(1))
        return;
    lastShowCheck_ = now;
    if (Platform::GameLock::TakeShowRequest(Platform::Services::GetDataDirectory())) {
        Platform::Log::Info("window: another start of the game asked for this window");
        window_->BringToFront();
    }
}

void WindowApp::SyncOutput() {
    const auto [width, height] = window_->OutputSize();
    const auto [perPointX, perPointY] = window_->PixelsPerPoint();
    // Taps go by the rectangles of the newest layout, not of the last drawing.
    input_->SetViewport(renderer_->UpdateLayout(game_->GetScene(), width, height));
    input_->SetOutput(width, height, perPointX, perPointY);
}

bool WindowApp::HandleEvents() {
    bool keepGoing = true;
    SDL_Event event;
    bool synced = false;
    while (SDL_PollEvent(&event) != 0) {
        if (!synced) {
            SyncOutput();
            synced = true;
        }
        if (event.type == SDL_WINDOWEVENT && options_.window.placed &&
            SDL_GetTicks64() < settleUntil_)
            window_->KeepOnScreen();
        switch (input_->Handle(event)) {
            case InputController::Action::Quit:
                keepGoing = false;
                break;
            case InputController::Action::ToggleFullscreen:
                window_->ToggleFullscreen();
                break;
            case InputController::Action::Redraw:
                renderer_->Invalidate();
                break;
            case InputController::Action::None:
                break;
        }
        // A tap may have opened or closed a screen: lay out before the next event.
        SyncOutput();
    }
    input_->Update(SDL_GetTicks64());
    return keepGoing;
}

void WindowApp::StepFrame() {
    loop_->RunFrame();
}

bool WindowApp::DrawIfChanged() {
    const auto [width, height] = window_->OutputSize();
    renderer_->SetFocus(input_->Focus());
    if (!renderer_->Render(game_->GetScene(), width, height))
        return false;
    window_->Present();
    return true;
}

void WindowApp::End() {
    if (game_ == nullptr)
        return;
    Platform::NotificationService::SetClickedHandler({});
    input_.reset();
    loop_.reset();
    RememberPlacement();
    // The scene's quit: every object's OnQuit, the end-of-play report.
    game_->Quit();
    game_ = nullptr;
}

void WindowApp::RememberPlacement() {
    if (!options_.window.placed || options_.screenshot)
        return;
    const std::optional<WindowPlacement::Rect> placement = window_->Placement();
    if (!placement)
        return;  // fullscreen or minimised: the last placement stays
    Platform::SettingsStore& settings = Platform::Services::GetSettings();
    WindowPlacement::Remember(settings, *placement);
    settings.Save();
}

std::chrono::nanoseconds WindowApp::UntilNextSecond() {
    constexpr std::int64_t second = Platform::TimeSpan::TicksPerSecond;
    const std::int64_t into = Platform::Services::GetClock().Now().Ticks() % second;
    // A little past the boundary, so that the frame reads the new second.
    constexpr std::int64_t margin = 2 * Platform::TimeSpan::TicksPerMillisecond;
    return std::chrono::nanoseconds((second - into + margin) * 100);
}

int WindowApp::Run(Core::Game& game) {
    Begin(game);
    if (options_.screenshot) {
        for (std::int64_t frame = 0; frame < options_.frames; ++frame) {
            HandleEvents();
            StepFrame();
        }
        const auto [width, height] = window_->OutputSize();
        renderer_->Draw(game.GetScene(), width, height);
        try {
            SavePng(window_->Renderer(), *options_.screenshot);
        } catch (const SdlError&) {
            End();
            throw;
        }
        End();
        return 0;
    }
    std::uint64_t lastRevision = 0;
    int quietFrames = 0;
    loop_->Run(
        [this] {
            // Draw what the last frame left, then take the input for the next.
            if (loop_->FramesRun() > 0)
                DrawIfChanged();
            ShowIfAsked();
            return HandleEvents();
        },
        [&](std::chrono::nanoseconds wait) {
            // A frame that changed nothing on screen: the next that can is
            // the one after a second boundary (the shown numbers count whole
            // seconds), or one after an event, so sleep till then.
            const std::uint64_t revision = game.GetScene().Revision();
            quietFrames = revision == lastRevision ? quietFrames + 1 : 0;
            lastRevision = revision;
            // A pad's held direction repeats on frames of its own.
            const bool idle = quietFrames >= IdleAfterQuietFrames && !input_->PadHolding();
            if (idle) {
                wait = std::max(wait, UntilNextSecond());
                loop_->RestartSchedule();
            }
            // The frames are paced by sleeping, never by spinning.
            if (options_.sleep) {
                options_.sleep(wait);
            } else if (idle) {
                const auto milliseconds =
                    std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
                SDL_WaitEventTimeout(nullptr, static_cast<int>(milliseconds));
            } else {
                std::this_thread::sleep_for(wait);
            }
        });
    End();
    return 0;
}

}  // namespace Tarvic::Frontends::Window
