#include "frontends/window/Window.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "frontends/window/PictureCache.h"
#include "frontends/window/SdlError.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace Tarvic::Frontends::Window {

namespace {

constexpr int IconSide = 128;

using Rect = WindowPlacement::Rect;

Rect UsableArea(int display) {
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0 &&
        SDL_GetDisplayBounds(display, &area) != 0)
        return {0, 0, 0, 0};
    return {area.x, area.y, area.w, area.h};
}

// The display the point lies on, else the first.
int DisplayAt(int x, int y) {
    const int displays = SDL_GetNumVideoDisplays();
    for (int display = 0; display < displays; ++display) {
        const Rect area = UsableArea(display);
        if (x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height)
            return display;
    }
    return 0;
}

// Where the window opens: outer position and client size.
Rect FirstPlacement(const Window::Options& options) {
    WindowPlacement::Request request;
    request.frame = WindowPlacement::ExpectedFrame;
    if (options.sizeAsked)
        request.size = Rect{0, 0, options.width, options.height};
    request.remembered = WindowPlacement::Remembered(Platform::Services::GetSettings());
    const int display = request.remembered
                            ? DisplayAt(request.remembered->x + request.remembered->width / 2,
                                        request.remembered->y + request.remembered->height / 2)
                            : 0;
    request.usable = UsableArea(display);
    if (request.usable.width <= 0 || request.usable.height <= 0) {
        Platform::Log::Error(std::string("window: no display area known: ") + SDL_GetError());
        const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_MASK);
        return {centred, centred, options.width, options.height};
    }
    return WindowPlacement::First(request);
}

// Where no GPU can be reached, Mesa draws GL on the CPU (llvmpipe): SDL's own
// software renderer then starts faster and takes a fraction of the memory.
bool GlIsDrawnInSoftware() {
    const char* always = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (always != nullptr && *always != '\0' && std::string_view(always) != "0")
        return true;
    if (const char* gallium = std::getenv("GALLIUM_DRIVER"); gallium != nullptr) {
        const std::string_view driver(gallium);
        if (driver == "llvmpipe" || driver == "softpipe" || driver == "swr")
            return true;
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0 &&
            ::access(entry.path().c_str(), R_OK | W_OK) == 0)
            return false;
    }
    return true;
}

// The GL renderer's own name for its driver, when the renderer draws with GL.
std::string GlDriverName() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto* getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (SDL_GL_GetCurrentContext() == nullptr || getString == nullptr)
        return {};
    constexpr unsigned int glRenderer = 0x1F01;
    const unsigned char* name = getString(glRenderer);
    return name != nullptr ? reinterpret_cast<const char*>(name) : std::string();
}

bool IsSoftwareGl(std::string_view driver) {
    for (const std::string_view software : {"llvmpipe", "softpipe", "swrast", "SwiftShader"}) {
        if (driver.find(software) != std::string_view::npos)
            return true;
    }
    return false;
}

}  // namespace

Window::Window(const Options& options) {
    // A desktop compositor stays on for a windowed game.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Pictures and the emoji glyphs are scaled smoothly.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Hidden until the window manager's hints are set: some of them (the
    // minimum size) count only when they come before the window is shown.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_MASK);
    const Rect first = options.placed ? FirstPlacement(options)
                                      : Rect{centred, centred, options.width, options.height};
    window_ = SDL_CreateWindow("Tarvic", first.x, first.y, first.width, first.height, flags);
    if (window_ == nullptr)
        throw SdlError::Last("no window");
    if (!options.software && !GlIsDrawnInSoftware()) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        // A GPU device may be there and GL still drawn on the CPU (a display
        // without direct rendering): the same trade as above.
        if (renderer_ != nullptr && IsSoftwareGl(GlDriverName())) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
    }
    if (renderer_ == nullptr) {
        // Straight to the window's own pixels, not through a GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        SdlError error = SdlError::Last("no renderer");
        SDL_DestroyWindow(window_);
        throw error;
    }
    // After the renderer, which may make the window anew for its own kind of
    // drawing. Never above the size asked for; otherwise small enough for
    // half a laptop's screen.
    SDL_SetWindowMinimumSize(window_, std::min(WindowPlacement::MinimumWidth, first.width),
                             std::min(WindowPlacement::MinimumHeight, first.height));
    SetIcon();
    if (!options.hidden)
        SDL_ShowWindow(window_);
}

Window::~Window() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

void Window::SetIcon() {
    const Platform::Picture icon = Platform::Services::GetAssets().LoadPicture("icons/tarvic");
    if (icon.IsPlaceholder())
        return;  // the loader has said why
    std::string error;
    SDL_Surface* surface = PictureCache::LoadSurface(icon.file, IconSide, IconSide, error);
    if (surface == nullptr) {
        Platform::Log::Error("window: cannot draw the icon: " + error);
        return;
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

std::pair<int, int> Window::OutputSize() const {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
        SDL_GetWindowSize(window_, &width, &height);
    return {width, height};
}

std::pair<int, int> Window::Size() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return {width, height};
}

std::pair<float, float> Window::PixelsPerPoint() const {
    const auto [pixelsX, pixelsY] = OutputSize();
    const auto [pointsX, pointsY] = Size();
    // A zero size would divide by zero, so the ratio falls back to 1. Otherwise 1080 by 1920
    // output pixels on a 540 by 960 window give 2 on both axes.
    if (pointsX <= 0 || pointsY <= 0)
        return {1.0f, 1.0f};
    return {static_cast<float>(pixelsX) / static_cast<float>(pointsX),
            static_cast<float>(pixelsY) / static_cast<float>(pointsY)};
}

std::string Window::RendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || info.name == nullptr)
        return "unknown";
    const std::string driver = GlDriverName();
    return driver.empty() ? std::string(info.name) : std::string(info.name) + " (" + driver + ")";
}

bool Window::IsFullscreen() const {
    // The desktop flag contains SDL's plain fullscreen bit, so either kind of fullscreen counts.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::ToggleFullscreen() {
    const Uint32 next = IsFullscreen() ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (SDL_SetWindowFullscreen(window_, next) != 0)
        Platform::Log::Error(std::string("window: cannot switch fullscreen: ") + SDL_GetError());
}

void Window::Present() {
    SDL_RenderPresent(renderer_);
}

WindowPlacement::Frame Window::FrameOrExpected() const {
    WindowPlacement::Frame frame;
    if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) !=
        0)
        return WindowPlacement::ExpectedFrame;
    return frame;
}

std::optional<WindowPlacement::Rect> Window::Placement() const {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED |
                  SDL_WINDOW_HIDDEN)) != 0)
        return std::nullopt;
    const WindowPlacement::Frame frame = FrameOrExpected();
    Rect window;
    SDL_GetWindowPosition(window_, &window.x, &window.y);
    SDL_GetWindowSize(window_, &window.width, &window.height);
    window.x -= frame.left;
    window.y -= frame.top;
    return window;
}

void Window::KeepOnScreen() {
    const std::optional<Rect> now = Placement();
    if (!now)
        return;
    const int display = SDL_GetWindowDisplayIndex(window_);
    const Rect usable = UsableArea(display < 0 ? 0 : display);
    if (usable.width <= 0 || usable.height <= 0)
        return;
    const WindowPlacement::Frame frame = FrameOrExpected();
    const Rect inside = WindowPlacement::Inside(*now, frame, usable);
    if (inside == *now)
        return;
    Platform::Log::Info("window: moved onto the screen, " + std::to_string(inside.width) + "x" +
                        std::to_string(inside.height));
    if (inside.width != now->width || inside.height != now->height)
        SDL_SetWindowSize(window_, inside.width, inside.height);
    // SDL places by the client area once the frame is known.
    SDL_SetWindowPosition(window_, inside.x + frame.left, inside.y + frame.top);
}

void Window::BringToFront(const std::string& activationToken) {
    // SDL hands a desktop's token to a Wayland compositor as the window shows.
    if (!activationToken.empty())
        setenv("XDG_ACTIVATION_TOKEN", activationToken.c_str(), 1);
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0)
        SDL_RestoreWindow(window_);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

}  // namespace Tarvic::Frontends::Window
