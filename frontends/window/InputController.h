#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/LayoutEngine.h"
#include "frontends/shared/FrontEndConfig.h"
#include "frontends/shared/PadInput.h"
#include "frontends/shared/TapInput.h"

namespace Tarvic::Engine {
class Button;
class Scene;
}  // namespace Tarvic::Engine

namespace Tarvic::Frontends::Window {

// Turns the window's mouse, touch and keyboard events into taps on the scene
// through the shared tap input (see Shared::TapInput): window coordinates to
// reference units, SDL's keys to their names. Touches come as finger events
// (SDL's mouse copies of them are dropped); F11 asks the window to switch
// between fullscreen and a window. A file dropped on the window is offered to
// the settings pop-up for import. Any pad SDL's game-controller layer maps is
// opened when it is plugged in (also those there at the start) and plays
// through the shared pad rule (Shared::PadInput).
class InputController {
public:
    enum class Action { None, Quit, ToggleFullscreen, Redraw };

    InputController(Engine::Scene& scene, Shared::FrontEndConfig config);
    ~InputController();
    InputController(const InputController&) = delete;
    InputController& operator=(const InputController&) = delete;

    // Where the reference screen lies in the output, and how many output
    // pixels one window coordinate is (2 on a doubled high-DPI screen).
    void SetViewport(const Engine::Viewport& viewport) { viewport_ = viewport; }
    void SetOutput(int outputWidth, int outputHeight, float pixelsPerPointX, float pixelsPerPointY);

    Action Handle(const SDL_Event& event);

    // The same in reference units (tests and the event paths above).
    void PointerDown(Engine::Vec2 point) { taps_.PointerDown(point); }
    void PointerMove(Engine::Vec2 point) { taps_.PointerMove(point); }
    // True when it tapped.
    bool PointerUp(Engine::Vec2 point) { return taps_.PointerUp(point); }
    void PointerCancel() {
        taps_.PointerCancel();
        fingerDown_ = false;
    }
    // Positive amounts move the content up (towards its end).
    bool ScrollAt(Engine::Vec2 point, float amount) { return taps_.ScrollAt(point, amount); }

    const Engine::Button* MoveFocus(bool backwards) { return taps_.MoveFocus(backwards); }
    bool ActivateFocus() { return taps_.ActivateFocus(); }
    bool CloseTop() { return taps_.CloseTop(); }
    // A shortcut key; true when its element was tapped.
    bool Shortcut(SDL_Keycode key);

    const Engine::Button* Focus() const { return taps_.Focus(); }
    void ClearFocus() { taps_.ClearFocus(); }
    std::vector<Engine::Button*> FocusOrder() const { return taps_.FocusOrder(); }
    const Engine::Button* Pressed() const { return taps_.Pressed(); }

    // Every frame, at SDL's milliseconds: a held direction of a pad repeats.
    void Update(Uint64 milliseconds);
    // A pad holds a direction: frames must keep coming to repeat it.
    bool PadHolding() const { return pad_.Holding(); }
    std::size_t PadsOpen() const { return pads_.size(); }
    // Between two taps of one action (Shared::TapInput::SetRelayout).
    void SetRelayout(std::function<void()> relayout) { taps_.SetRelayout(std::move(relayout)); }

    // SDL's name of a key as the shortcuts take it.
    static std::string KeyName(SDL_Keycode key);
    // The shared rule's name of a pad button, or empty for one it does not use.
    static std::string PadButtonName(Uint8 button);

private:
    Engine::Vec2 FromPixels(float x, float y) const;
    Engine::Vec2 FromWindow(float x, float y) const;
    Engine::Vec2 FromFinger(float x, float y) const;

    void PadAxis(const SDL_ControllerAxisEvent& axis);

    Shared::TapInput taps_;
    Shared::PadInput pad_{taps_};
    // The open pads by their joystick instance, with their left stick.
    struct Pad {
        SDL_GameController* controller;
        float x = 0.0f;
        float y = 0.0f;
    };
    std::map<SDL_JoystickID, Pad> pads_;
    Engine::Viewport viewport_{};
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    float pixelsPerPointX_ = 1.0f;
    float pixelsPerPointY_ = 1.0f;
    float scrollStep_ = 0.0f;
    // The finger that holds the pointer down.
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
};

}  // namespace Tarvic::Frontends::Window
