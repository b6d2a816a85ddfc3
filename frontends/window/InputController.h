#pragma once

#include <SDL.h>

#include <vector>

#include "engine/Geometry.h"
#include "engine/LayoutEngine.h"
#include "frontends/window/WindowConfig.h"

namespace Tarvic::Engine {
class Button;
class LayoutGroup;
class Scene;
class SceneObject;
}  // namespace Tarvic::Engine

namespace Tarvic::Frontends::Window {

// Turns the window's mouse, touch and keyboard events into taps on the scene.
//
// Pointer: pressing over the topmost shown tappable element (the engine's hit
// test) holds it pressed while the pointer stays on it; letting go over it taps
// it. Dragging further than the threshold over a list that is longer than its
// box scrolls the list instead (and taps nothing); so does the mouse wheel.
//
// Keyboard: Tab and Shift+Tab move the focus through the elements a tap could
// reach now (the tap router's Tappables: not covered by a pop-up that blocks
// taps) that can act and lie on the screen, in tree order; Enter or Space presses the focused one
// and taps it on release. Escape taps the close control of the topmost screen or pop-up, and the
// configured letters tap their menu buttons (see WindowConfig). F11 asks the
// window to switch between fullscreen and a window.
//
// A file dropped on the window is offered to the settings pop-up for import.
//
// The controller never keeps a pointer it has not checked: the pressed and
// focused elements are looked up in the scene again before every use, since
// a tap may close the screen they belong to.
class InputController {
public:
    enum class Action { None, Quit, ToggleFullscreen, Redraw };

    InputController(Engine::Scene& scene, WindowConfig config);

    // Where the reference screen lies in the output, and how many output
    // pixels one window coordinate is (2 on a doubled high-DPI screen).
    void SetViewport(const Engine::Viewport& viewport) { viewport_ = viewport; }
    void SetOutput(int outputWidth, int outputHeight, float pixelsPerPointX, float pixelsPerPointY);

    Action Handle(const SDL_Event& event);

    // The same in reference units (tests and the event paths above).
    void PointerDown(Engine::Vec2 point);
    void PointerMove(Engine::Vec2 point);
    // True when it tapped.
    bool PointerUp(Engine::Vec2 point);
    void PointerCancel();
    // Positive amounts move the content up (towards its end).
    bool ScrollAt(Engine::Vec2 point, float amount);

    // Tab and Shift+Tab; the focused element, or nullptr when there is none to go to.
    const Engine::Button* MoveFocus(bool backwards);
    // Taps the focused element; false when there is none or it did not act.
    bool ActivateFocus();
    // Escape; true when a close control was tapped.
    bool CloseTop();
    // A shortcut key; true when its element was tapped.
    bool Shortcut(SDL_Keycode key);

    // The focused element while it can still be reached, else nullptr.
    const Engine::Button* Focus() const;
    void ClearFocus() { focus_ = nullptr; }
    // The elements Tab walks through, in order.
    std::vector<Engine::Button*> FocusOrder() const;
    // The shown pressed element while it is still in the scene, else nullptr.
    const Engine::Button* Pressed() const;

private:
    Engine::Vec2 FromPixels(float x, float y) const;
    Engine::Vec2 FromWindow(float x, float y) const;
    Action HandleKeyDown(const SDL_KeyboardEvent& key);
    Action HandleKeyUp(const SDL_KeyboardEvent& key);
    Engine::Button* Alive(const Engine::Button* button) const;
    Engine::LayoutGroup* AliveGroup(const Engine::LayoutGroup* group) const;
    Engine::LayoutGroup* ScrollableAt(Engine::Vec2 point) const;
    void Release(bool tap, Engine::Vec2 point, bool& tapped);
    void BringIntoView(const Engine::Button& button);

    Engine::Scene* scene_;
    WindowConfig config_;
    Engine::Viewport viewport_{};
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    float pixelsPerPointX_ = 1.0f;
    float pixelsPerPointY_ = 1.0f;

    // The pointer held down: what it pressed, where it went down, the list it drags.
    bool pointerDown_ = false;
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    const Engine::Button* pressed_ = nullptr;
    Engine::Vec2 downAt_{};
    Engine::Vec2 lastAt_{};
    const Engine::LayoutGroup* dragging_ = nullptr;
    bool dragged_ = false;

    const Engine::Button* focus_ = nullptr;
    const Engine::Button* keyPressed_ = nullptr;
};

}  // namespace Tarvic::Frontends::Window
