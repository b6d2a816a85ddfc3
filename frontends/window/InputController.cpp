#include "frontends/window/InputController.h"

#include <string>
#include <utility>

#include "core/FrontEnd.h"
#include "platform/Log.h"

namespace Tarvic::Frontends::Window {

InputController::InputController(Engine::Scene& scene, Shared::FrontEndConfig config)
    : taps_(scene, std::move(config)), scrollStep_(taps_.Config().scrollStep) {}

void InputController::SetOutput(int outputWidth, int outputHeight, float pixelsPerPointX,
                                float pixelsPerPointY) {
    outputWidth_ = outputWidth;
    outputHeight_ = outputHeight;
    pixelsPerPointX_ = pixelsPerPointX > 0.0f ? pixelsPerPointX : 1.0f;
    pixelsPerPointY_ = pixelsPerPointY > 0.0f ? pixelsPerPointY : 1.0f;
}

Engine::Vec2 InputController::FromPixels(float x, float y) const {
    return viewport_.ToReference({x, y});
}

Engine::Vec2 InputController::FromWindow(float x, float y) const {
    return FromPixels(x * pixelsPerPointX_, y * pixelsPerPointY_);
}

Engine::Vec2 InputController::FromFinger(float x, float y) const {
    return FromPixels(x * static_cast<float>(outputWidth_), y * static_cast<float>(outputHeight_));
}

std::string InputController::KeyName(SDL_Keycode key) {
    if (key == SDLK_KP_ENTER)
        return "Return";
    return SDL_GetKeyName(key);
}

bool InputController::Shortcut(SDL_Keycode key) {
    return taps_.Shortcut(KeyName(key));
}

InputController::Action InputController::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return Action::Quit;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                return Action::Quit;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
                return Action::Redraw;
            if (event.window.event == SDL_WINDOWEVENT_LEAVE)
                taps_.HoverEnd();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                taps_.LoseFocus();
                fingerDown_ = false;
            }
            return Action::None;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                taps_.PointerDown(FromWindow(static_cast<float>(event.button.x),
                                             static_cast<float>(event.button.y)));
            return Action::None;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID && taps_.PointerIsDown() && !fingerDown_)
                taps_.PointerMove(FromWindow(static_cast<float>(event.motion.x),
                                             static_cast<float>(event.motion.y)));
            else if (event.motion.which != SDL_TOUCH_MOUSEID && !fingerDown_)
                taps_.Hover(FromWindow(static_cast<float>(event.motion.x),
                                       static_cast<float>(event.motion.y)));
            return Action::None;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                !fingerDown_)
                taps_.PointerUp(FromWindow(static_cast<float>(event.button.x),
                                           static_cast<float>(event.button.y)));
            return Action::None;
        case SDL_MOUSEWHEEL: {
            float amount = -event.wheel.preciseY * scrollStep_;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                amount = -amount;
            taps_.ScrollAt(FromWindow(static_cast<float>(event.wheel.mouseX),
                                      static_cast<float>(event.wheel.mouseY)),
                           amount);
            return Action::None;
        }
        case SDL_FINGERDOWN:
            if (!taps_.PointerIsDown()) {
                taps_.PointerDown(FromFinger(event.tfinger.x, event.tfinger.y));
                fingerDown_ = true;
                finger_ = event.tfinger.fingerId;
            }
            return Action::None;
        case SDL_FINGERMOTION:
            if (fingerDown_ && event.tfinger.fingerId == finger_)
                taps_.PointerMove(FromFinger(event.tfinger.x, event.tfinger.y));
            return Action::None;
        case SDL_FINGERUP:
            if (fingerDown_ && event.tfinger.fingerId == finger_) {
                taps_.PointerUp(FromFinger(event.tfinger.x, event.tfinger.y));
                fingerDown_ = false;
            }
            return Action::None;
        case SDL_DROPFILE:
            // A file dropped on the window is offered for import; the
            // settings pop-up checks it and asks before anything changes.
            if (event.drop.file != nullptr) {
                const std::string file = event.drop.file;
                SDL_free(event.drop.file);
                if (!Core::FrontEnd::OfferFile(file))
                    Platform::Log::Info("window: dropped " + file +
                                        ", but no game screen takes it");
                return Action::Redraw;
            }
            return Action::None;
        case SDL_KEYDOWN: {
            const SDL_Keycode code = event.key.keysym.sym;
            if (code == SDLK_F11 && event.key.repeat == 0)
                return Action::ToggleFullscreen;
            const Uint16 mod = event.key.keysym.mod;
            taps_.KeyDown(KeyName(code), (mod & KMOD_SHIFT) != 0, event.key.repeat != 0,
                          (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0);
            return Action::None;
        }
        case SDL_KEYUP:
            taps_.KeyUp(KeyName(event.key.keysym.sym));
            return Action::None;
        default:
            return Action::None;
    }
}

}  // namespace Tarvic::Frontends::Window
