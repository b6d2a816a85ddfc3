#include "frontends/window/Window.h"

#include "frontends/window/PictureCache.h"
#include "frontends/window/SdlError.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace Tarvic::Frontends::Window {

namespace {

constexpr int IconSide = 128;
constexpr int MinimumWidth = 180;
constexpr int MinimumHeight = 320;

}  // namespace

Window::Window(const Options& options) {
    // A desktop compositor stays on for a windowed game.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Pictures and the emoji glyphs are scaled smoothly.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_MASK);
    window_ = SDL_CreateWindow("Tarvic", centred, centred, options.width, options.height, flags);
    if (window_ == nullptr)
        throw SdlError::Last("no window");
    SDL_SetWindowMinimumSize(window_, MinimumWidth, MinimumHeight);
    if (!options.software)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
        SdlError error = SdlError::Last("no renderer");
        SDL_DestroyWindow(window_);
        throw error;
    }
    SetIcon();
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
    if (pointsX <= 0 || pointsY <= 0)
        return {1.0f, 1.0f};
    return {static_cast<float>(pixelsX) / static_cast<float>(pointsX),
            static_cast<float>(pixelsY) / static_cast<float>(pointsY)};
}

std::string Window::RendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || info.name == nullptr)
        return "unknown";
    return info.name;
}

bool Window::IsFullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::ToggleFullscreen() {
    const Uint32 next = IsFullscreen() ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (SDL_SetWindowFullscreen(window_, next) != 0)
        Platform::Log::Error(std::string("window: cannot switch fullscreen: ") + SDL_GetError());
}

void Window::BringToFront() {
    // Out of the taskbar first: a minimised window is not raised by a raise.
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0)
        SDL_RestoreWindow(window_);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

void Window::Present() {
    SDL_RenderPresent(renderer_);
}

}  // namespace Tarvic::Frontends::Window
