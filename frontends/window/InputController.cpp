#include "frontends/window/InputController.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/FrontEnd.h"
#include "platform/Log.h"

namespace Tarvic::Frontends::Window {

InputController::InputController(Engine::Scene& scene, Shared::FrontEndConfig config)
    : taps_(scene, std::move(config)), scrollStep_(taps_.Config().scrollStep) {}

InputController::~InputController() {
    for (const auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad.controller);
}

std::string InputController::PadButtonName(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "A";
        case SDL_CONTROLLER_BUTTON_B:
            return "B";
        case SDL_CONTROLLER_BUTTON_X:
            return "X";
        case SDL_CONTROLLER_BUTTON_Y:
            return "Y";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "Back";
        case SDL_CONTROLLER_BUTTON_START:
            return "Start";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "LeftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "RightShoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "DpadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "DpadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "DpadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "DpadRight";
        default:
            return {};
    }
}

void InputController::Update(Uint64 milliseconds) {
    pad_.Update(static_cast<double>(milliseconds) / 1000.0);
}

void InputController::PadAxis(const SDL_ControllerAxisEvent& axis) {
    const auto pad = pads_.find(axis.which);
    if (pad == pads_.end())
        return;
    const float value = std::clamp(static_cast<float>(axis.value) / 32767.0f, -1.0f, 1.0f);
    if (axis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        pad->second.x = value;
    else if (axis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        pad->second.y = value;
    else
        return;
    pad_.Stick(pad->second.x, pad->second.y, static_cast<double>(axis.timestamp) / 1000.0);
}

void InputController::SetOutput(int outputWidth, int outputHeight, float pixelsPerPointX,
                                float pixelsPerPointY) {
    outputWidth_ = outputWidth;
    outputHeight_ = outputHeight;
    // A scale of zero or less would send every point to the edge or mirror it, so it falls back to
    // 1.
    pixelsPerPointX_ = pixelsPerPointX > 0.0f ? pixelsPerPointX : 1.0f;
    pixelsPerPointY_ = pixelsPerPointY > 0.0f ? pixelsPerPointY : 1.0f;
}

Engine::Vec2 InputController::FromPixels(float x, float y) const {
    return viewport_.ToReference({x, y});
}

// On a screen with two pixels a point, the window position (100, 50) becomes pixel (200, 100).
Engine::Vec2 InputController::FromWindow(float x, float y) const {
    return FromPixels(x * pixelsPerPointX_, y * pixelsPerPointY_);
}

// SDL gives finger positions as fractions of the window: 0.5 across an output 1080 pixels wide is
// pixel 540.
Engine::Vec2 InputController::FromFinger(float x, float y) const {
    return FromPixels(x * static_cast<float>(outputWidth_), y * static_cast<float>(outputHeight_));
}

std::string InputController::KeyName(SDL_Keycode key) {
    // SDL names this key "Keypad Enter"; giving it the main key's name makes both act alike.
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
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (controller == nullptr) {
                Platform::Log::Info(std::string("window: a pad could not be opened: ") +
                                    SDL_GetError());
                return Action::None;
            }
            const SDL_JoystickID id =
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (pads_.contains(id)) {
                SDL_GameControllerClose(controller);  // one already open
                return Action::None;
            }
            pads_[id] = Pad{controller};
            const char* name = SDL_GameControllerName(controller);
            Platform::Log::Info(std::string("window: pad connected: ") +
                                (name != nullptr ? name : "(no name)"));
            return Action::None;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            if (const auto pad = pads_.find(event.cdevice.which); pad != pads_.end()) {
                SDL_GameControllerClose(pad->second.controller);
                pads_.erase(pad);
                pad_.Release();
                Platform::Log::Info("window: pad disconnected");
            }
            return Action::None;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const std::string name = PadButtonName(event.cbutton.button);
            if (name.empty() || !pads_.contains(event.cbutton.which))
                return Action::None;
            const double at = static_cast<double>(event.cbutton.timestamp) / 1000.0;
            if (event.type == SDL_CONTROLLERBUTTONDOWN)
                pad_.ButtonDown(name, at);
            else
                pad_.ButtonUp(name, at);
            return Action::None;
        }
        case SDL_CONTROLLERAXISMOTION:
            PadAxis(event.caxis);
            return Action::None;
        default:
            return Action::None;
    }
}

}  // namespace Tarvic::Frontends::Window
