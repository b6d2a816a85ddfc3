#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"
#include "engine/TapRouter.h"
#include "frontends/shared/DirectionalFocus.h"
#include "frontends/shared/FrontEndConfig.h"

namespace Tarvic::Engine {
class Button;
class LayoutGroup;
class Scene;
}  // namespace Tarvic::Engine

namespace Tarvic::Frontends::Shared {

// Turns a pointer (mouse or touch) and keys, in reference units and by key
// name, into taps on the scene; each front end feeds it its own events.
//
// Pointer: pressing over the topmost shown tappable element (the engine's hit
// test) holds it pressed while the pointer stays on it; letting go over it taps
// it. Dragging further than the threshold over a list that is longer than its
// box scrolls the list instead (and taps nothing); so does a wheel.
//
// Names: a mouse resting on an element with a tip, or a press on it, makes
// that tip the scene's pointed one (Engine::Tip), for a view to show.
//
// Keyboard: Tab and Shift+Tab move the focus through the elements a tap could
// reach now (tappable, able to act, not covered by a pop-up that blocks taps),
// in tree order; the arrow keys move it to the nearest such element that way
// (DirectionalFocus), among those of the screen or pop-up on top of the
// scene's stack; Return or Space presses the focused one and taps it on
// release. Space with no focus, or on the list item whose card is shown,
// starts that card's record instead (StartSelected). Escape taps the close
// control of the screen or pop-up on top of the scene's stack, and the
// configured letters tap their menu buttons (see FrontEndConfig).
//
// It never keeps a pointer it has not checked: the pressed and focused
// elements are looked up in the scene again before every use, since a tap may
// close the screen they belong to.
class TapInput {
public:
    TapInput(Engine::Scene& scene, FrontEndConfig config);

    void PointerDown(Engine::Vec2 point);
    void PointerMove(Engine::Vec2 point);
    // True when it tapped.
    bool PointerUp(Engine::Vec2 point);
    void PointerCancel();
    // A mouse over the scene with no button held, and one that left it: the
    // name of the element under it (Engine::Tip) is shown or put away.
    void Hover(Engine::Vec2 point);
    void HoverEnd();
    bool PointerIsDown() const { return pointerDown_; }
    // Positive amounts move the content up (towards its end).
    bool ScrollAt(Engine::Vec2 point, float amount);
    // A wheel's notches at a point (positive away from the user, as SDL counts
    // them: the content moves back towards its start).
    bool WheelAt(Engine::Vec2 point, float notches) {
        return ScrollAt(point, -notches * config_.scrollStep);
    }

    // A key by name (FrontEndConfig::KeyName). `modified`: Ctrl, Alt or the
    // system key is held (such keys belong to the desktop, not the menu).
    void KeyDown(std::string_view key, bool shift, bool repeat, bool modified);
    void KeyUp(std::string_view key);
    // The input went elsewhere: a key or button let go there must not tap here.
    void LoseFocus();

    // Tab and Shift+Tab; the focused element, or nullptr when there is none to go to.
    const Engine::Button* MoveFocus(bool backwards);
    // An arrow key, a D-pad or a stick: the focus goes to the nearest reachable
    // element that way within the top screen or pop-up, and stays when there is
    // none (then the top's lists of text scroll that way, for the keys to read
    // them). With no focus yet (or one outside the top), the first of the top.
    const Engine::Button* MoveFocusToward(DirectionalFocus::Direction direction);
    // The focus goes to that element when a tap could reach it now (a screen
    // reader moved there); else it stays. The focused element, or nullptr.
    const Engine::Button* FocusOn(const Engine::SceneObject& element);
    // Taps the focused element; false when there is none or it did not act.
    bool ActivateFocus();
    // Escape; true when a close control was tapped.
    bool CloseTop();
    // A shortcut key; true when its element (the first of its chain) was
    // tapped. Its paths are looked for near the focus first (the nearest
    // enclosing element holding exactly one match), then near the one tapped
    // before.
    bool Shortcut(std::string_view key);
    // The research, construction or trip of the card shown in the top screen:
    // taps its start button (the config's "start" buttons). With
    // `focusedItem`, a focused list item whose card is not shown is tapped
    // first, so that its record is the one started (a pad's X). False when
    // nothing started (no card, or its start cannot act now).
    bool StartSelected(bool focusedItem);
    // Q and E: the tab after or before the selected one in the top screen's
    // row of tabs, wrapping; false when there is no such row.
    bool CycleTabs(int step);

    // The focused element while it can still be reached; when it cannot, and
    // the keys had the focus (no click put it away), the top screen's or
    // pop-up's selected list item or first element takes it. Else nullptr.
    const Engine::Button* Focus() const;
    void ClearFocus() { focus_ = nullptr; }
    // The elements Tab walks through, in order.
    std::vector<Engine::Button*> FocusOrder() const;
    // The shown pressed element while it is still in the scene, else nullptr.
    const Engine::Button* Pressed() const;
    const FrontEndConfig& Config() const { return config_; }
    // Lays the scene out again between two taps of one action (a list item,
    // then the start button of the card it showed); by default at the
    // reference size.
    void SetRelayout(std::function<void()> relayout) { relayout_ = std::move(relayout); }

private:
    Engine::Button* Alive(const Engine::Button* button) const;
    Engine::LayoutGroup* AliveGroup(const Engine::LayoutGroup* group) const;
    const Engine::SceneObject* AliveObject(const Engine::SceneObject* object) const;
    Engine::TapLookup FindNear(const Engine::SceneObject& from, std::string_view path) const;
    Engine::LayoutGroup* ScrollableAt(Engine::Vec2 point) const;
    void Release(bool tap, Engine::Vec2 point, bool& tapped);
    void BringIntoView(const Engine::Button& button);
    // Scrolls the top screen's overflowing lists that hold no button (text a
    // focus cannot walk) a wheel's step that way.
    void ScrollTextLists(DirectionalFocus::Direction direction);
    // The selected list item of the top screen or pop-up, else the first of
    // `order` within it, else the first of `order`.
    Engine::Button* FirstOfTop(const std::vector<Engine::Button*>& order) const;
    // The list item's selected mark: true shown, false hidden, nullopt when
    // the element is no list item.
    std::optional<bool> SelectedMark(const Engine::SceneObject& item) const;

    Engine::Scene* scene_;
    FrontEndConfig config_;
    std::function<void()> relayout_;

    // The pointer held down: what it pressed, where it went down, the list it drags.
    bool pointerDown_ = false;
    const Engine::Button* pressed_ = nullptr;
    Engine::Vec2 downAt_{};
    Engine::Vec2 lastAt_{};
    const Engine::LayoutGroup* dragging_ = nullptr;
    bool dragged_ = false;

    // Mutable: asking for the focus moves it on when its element went.
    mutable const Engine::Button* focus_ = nullptr;
    const Engine::Button* keyPressed_ = nullptr;
};

}  // namespace Tarvic::Frontends::Shared
