#include "frontends/shared/TapInput.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/LayoutEngine.h"
#include "engine/LayoutGroup.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/SceneWalker.h"
#include "engine/TapRouter.h"
#include "engine/Tip.h"
#include "platform/Log.h"

namespace Tarvic::Frontends::Shared {

namespace {

using Engine::SceneWalker;

bool Within(const Engine::SceneObject& object, const Engine::SceneObject& ancestor) {
    for (const Engine::SceneObject* at = &object; at != nullptr; at = at->Parent()) {
        if (at == &ancestor)
            return true;
    }
    return false;
}

// Null both for an object without a Layout and for one whose layout has no rectangle yet, so
// callers need a single check before they use a position.
const Engine::Rect* PlacedRect(const Engine::SceneObject& object) {
    const auto* layout = object.GetComponent<Engine::Layout>();
    return layout != nullptr && layout->HasRect() ? &layout->ComputedRect() : nullptr;
}

// The component T of a shown object in the scene that is `wanted`, or nullptr.
template <typename T>
T* Find(const Engine::SceneObject& root, const T* wanted) {
    T* found = nullptr;
    if (wanted != nullptr) {
        // Only addresses are compared and `wanted` is never dereferenced, so it may point to an
        // element that is already gone. The match is returned as the scene's own non-const
        // pointer, which lets callers change what they hold as const.
        SceneWalker::Walk(root, [&](const SceneWalker::Element& element) {
            if (T* candidate = element.object.GetComponent<T>(); candidate == wanted)
                found = candidate;
            return found == nullptr;
        });
    }
    return found;
}

Engine::Vec2 Centre(const Engine::Rect& rect) {
    return {rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f};
}

// How far the group's content reaches past its box along its axis.
float Overflow(const Engine::LayoutGroup& group, const Engine::Rect& rect) {
    const Engine::Axis axis = group.ScrollAxis();
    return group.ContentSize().Along(axis) - rect.Length(axis);
}

// The limit is floored at zero because content shorter than its box has a negative overflow, and
// std::clamp needs its lower bound not to exceed its upper. With content of 500 in a box of 300
// the limit is 200, so a scroll of 180 moved by 80 stops at 200.
void ScrollBy(Engine::LayoutGroup& group, const Engine::Rect& rect, float amount) {
    const float limit = std::max(0.0f, Overflow(group, rect));
    group.SetScroll(std::clamp(group.Scroll() + amount, 0.0f, limit));
}

bool IsActivateKey(std::string_view key) {
    return key == "Return" || key == "Space";
}

}  // namespace

TapInput::TapInput(Engine::Scene& scene, FrontEndConfig config)
    : scene_(&scene), config_(std::move(config)) {}

Engine::Button* TapInput::Alive(const Engine::Button* button) const {
    return Find(scene_->Root(), button);
}

Engine::LayoutGroup* TapInput::AliveGroup(const Engine::LayoutGroup* group) const {
    return Find(scene_->Root(), group);
}

// Each match overwrites the one before, so of nested or overlapping lists the one walked last
// wins. A list whose content reaches past its box by half a unit or less counts as fitting and is
// passed over.
Engine::LayoutGroup* TapInput::ScrollableAt(Engine::Vec2 point) const {
    Engine::LayoutGroup* found = nullptr;
    SceneWalker::Walk(scene_->Root(), [&](const SceneWalker::Element& element) {
        auto* group = element.object.GetComponent<Engine::LayoutGroup>();
        if (group != nullptr && element.placed != nullptr && element.placed->Contains(point) &&
            Overflow(*group, *element.placed) > 0.5f)
            found = group;
    });
    return found;
}

void TapInput::KeyDown(std::string_view key, bool shift, bool repeat, bool modified) {
    if (key == "Tab") {
        MoveFocus(shift);
        return;
    }
    if (const auto direction = DirectionalFocus::FromKey(key); direction && !modified) {
        MoveFocusToward(*direction);
        return;
    }
    if (repeat)
        return;
    if (key == config_.startKey && !modified) {
        // On the list item whose card is shown a tap would change nothing:
        // the card's record starts, as it does with no focus at all.
        const Engine::Button* focus = Alive(Focus());
        if (focus == nullptr || SelectedMark(focus->Owner()).value_or(false)) {
            StartSelected(false);
            return;
        }
    }
    if (IsActivateKey(key)) {
        if (Engine::Button* button = Alive(Focus()); button != nullptr && button->CanTap()) {
            keyPressed_ = button;
            button->SetPressed(true);
        }
        return;
    }
    if (key == "Escape") {
        CloseTop();
        return;
    }
    // Ctrl+T and the like belong to the desktop, not to the menu.
    if (modified)
        return;
    // A browser names letters in lower case.
    const std::optional<std::string> name = FrontEndConfig::KeyName(key);
    if (name && *name == config_.previousTabKey) {
        CycleTabs(-1);
        return;
    }
    if (name && *name == config_.nextTabKey) {
        CycleTabs(1);
        return;
    }
    Shortcut(key);
}

void TapInput::KeyUp(std::string_view key) {
    if (IsActivateKey(key) && keyPressed_ != nullptr) {
        Engine::Button* button = Alive(keyPressed_);
        // The field is cleared and the button shown released before Tap, since the tap may close
        // the screen that owns the button. Nothing here touches the button after it.
        keyPressed_ = nullptr;
        if (button != nullptr) {
            button->SetPressed(false);
            button->Tap();
        }
    }
}

// Both kinds of press are undone without a tap. With keyPressed_ cleared, a KeyUp that still
// arrives later finds nothing to tap.
void TapInput::LoseFocus() {
    PointerCancel();
    if (Engine::Button* button = Alive(keyPressed_))
        button->SetPressed(false);
    keyPressed_ = nullptr;
}

void TapInput::PointerDown(Engine::Vec2 point) {
    PointerCancel();
    // The ring is for the keyboard; pointing elsewhere puts it away.
    focus_ = nullptr;
    pointerDown_ = true;
    downAt_ = point;
    lastAt_ = point;
    Engine::Button* button = Engine::TapRouter::HitTest(scene_->Root(), point);
    if (button != nullptr && button->CanTap()) {
        pressed_ = button;
        button->SetPressed(true);
    }
    // A finger has no hover: holding it on a picture shows its name, until
    // the next press elsewhere.
    Engine::Tip::PointAt(*scene_, point);
}

void TapInput::Hover(Engine::Vec2 point) {
    if (!pointerDown_)
        Engine::Tip::PointAt(*scene_, point);
}

void TapInput::HoverEnd() {
    if (!pointerDown_)
        Engine::Tip::Clear(*scene_);
}

void TapInput::PointerMove(Engine::Vec2 point) {
    if (!pointerDown_)
        return;
    // Once a drag has begun it stays one until release, even if the pointer comes back to where it
    // went down. With a threshold of 14, a move of 9 across and 12 down covers 15 and is enough.
    if (!dragged_) {
        const float distance = std::hypot(point.x - downAt_.x, point.y - downAt_.y);
        if (distance > config_.dragThreshold) {
            // The list is sought where the pointer went down, not where it is now, so a quick move
            // out of the list still scrolls it. Without a list there the press stays alive,
            // however far the pointer goes.
            if (Engine::LayoutGroup* group = ScrollableAt(downAt_)) {
                // A drag over a long list scrolls it; the press is let go untapped.
                dragged_ = true;
                dragging_ = group;
                if (Engine::Button* button = Alive(pressed_))
                    button->SetPressed(false);
                pressed_ = nullptr;
            }
        }
    }
    if (dragged_) {
        if (Engine::LayoutGroup* group = AliveGroup(dragging_)) {
            if (const Engine::Rect* rect = PlacedRect(group->Owner())) {
                const Engine::Axis axis = group->ScrollAxis();
                // Content follows the pointer: going from 200 to 190 along the axis gives 10,
                // towards the end of the list. The step counts from the last event, so lastAt_
                // must be updated only after this, at the end of the method.
                const float amount = lastAt_.Along(axis) - point.Along(axis);
                ScrollBy(*group, *rect, amount);
            }
        }
    } else if (Engine::Button* button = Alive(pressed_)) {
        // Pressed while the pointer is on it: sliding off and letting go cancels.
        button->SetPressed(Engine::TapRouter::HitTest(scene_->Root(), point) == button);
    }
    lastAt_ = point;
}

bool TapInput::PointerUp(Engine::Vec2 point) {
    bool tapped = false;
    // A release with no press before it, or after a cancel, taps nothing.
    if (pointerDown_)
        Release(!dragged_, point, tapped);
    return tapped;
}

void TapInput::PointerCancel() {
    bool tapped = false;
    Release(false, lastAt_, tapped);
}

// Ends the gesture, with a tap only if `tap` is set and the pointer is over the pressed button.
// `tapped` is written only when Tap is called, so callers set it to false beforehand.
void TapInput::Release(bool tap, Engine::Vec2 point, bool& tapped) {
    // The button is looked up before pressed_ is cleared, and all the state is reset before Tap
    // runs, so a tap that leads back into this object finds no gesture in progress.
    Engine::Button* button = Alive(pressed_);
    pointerDown_ = false;
    pressed_ = nullptr;
    dragging_ = nullptr;
    dragged_ = false;
    if (button == nullptr)
        return;
    button->SetPressed(false);
    if (tap && Engine::TapRouter::HitTest(scene_->Root(), point) == button)
        tapped = button->Tap();
}

bool TapInput::ScrollAt(Engine::Vec2 point, float amount) {
    Engine::LayoutGroup* group = ScrollableAt(point);
    if (group == nullptr)
        return false;
    const Engine::Rect* rect = PlacedRect(group->Owner());
    if (rect == nullptr)
        return false;
    const float before = group->Scroll();
    ScrollBy(*group, *rect, amount);
    // False when the list was already at the end it was pushed towards, so the caller can tell
    // that nothing moved.
    return group->Scroll() != before;
}

std::vector<Engine::Button*> TapInput::FocusOrder() const {
    // What a tap can reach (the tap router's answer), less what cannot act
    // now or lies off the screen.
    const Engine::Rect screen{0.0f, 0.0f, Engine::LayoutEngine::ReferenceWidth,
                              Engine::LayoutEngine::ReferenceHeight};
    std::vector<Engine::Button*> order;
    for (Engine::Button* button : Engine::TapRouter::Tappables(scene_->Root())) {
        const Engine::Rect* rect = PlacedRect(button->Owner());
        // The centre decides: a button partly off the screen still takes part while its middle is
        // on it.
        if (button->CanTap() && rect != nullptr && screen.Contains(Centre(*rect)))
            order.push_back(button);
    }
    return order;
}

const Engine::Button* TapInput::Focus() const {
    if (focus_ == nullptr)
        return nullptr;
    const auto order = FocusOrder();
    if (std::find(order.begin(), order.end(), focus_) != order.end())
        return focus_;
    // The focused element went (a key turned the guide's page, closed a
    // pop-up, or a pop-up came over it): the ring goes on to the first element
    // of what is on top now, so that the keys play on without a pointer.
    focus_ = FirstOfTop(order);
    return focus_;
}

Engine::Button* TapInput::FirstOfTop(const std::vector<Engine::Button*>& order) const {
    if (const Engine::SceneObject* top = scene_->Screens().Top()) {
        // The list item whose card is shown first: Space then starts its
        // record, as it does with no focus.
        Engine::Button* first = nullptr;
        for (Engine::Button* button : order) {
            if (!Within(button->Owner(), *top))
                continue;
            if (SelectedMark(button->Owner()).value_or(false))
                return button;
            if (first == nullptr)
                first = button;
        }
        if (first != nullptr)
            return first;
    }
    return order.empty() ? nullptr : order.front();
}

const Engine::Button* TapInput::Pressed() const {
    return Alive(pressed_);
}

const Engine::Button* TapInput::MoveFocus(bool backwards) {
    const auto order = FocusOrder();
    if (order.empty()) {
        focus_ = nullptr;
        return nullptr;
    }
    // A null or unreachable focus is not found, and the walk then starts at the first button, or
    // at the last when going backwards. Otherwise it wraps: with A, B and C, forward from C gives
    // A and backward from A gives C.
    const auto at = std::find(order.begin(), order.end(), focus_);
    Engine::Button* next = nullptr;
    if (at == order.end())
        next = backwards ? order.back() : order.front();
    else if (backwards)
        next = at == order.begin() ? order.back() : *(at - 1);
    else
        next = at + 1 == order.end() ? order.front() : *(at + 1);
    focus_ = next;
    BringIntoView(*next);
    return next;
}

const Engine::Button* TapInput::MoveFocusToward(DirectionalFocus::Direction direction) {
    std::vector<Engine::Button*> order = FocusOrder();
    // Only what the top screen or pop-up holds, when it holds any.
    if (const Engine::SceneObject* top = scene_->Screens().Top()) {
        std::vector<Engine::Button*> within;
        for (Engine::Button* button : order) {
            if (Within(button->Owner(), *top))
                within.push_back(button);
        }
        if (!within.empty())
            order = std::move(within);
    }
    if (order.empty()) {
        focus_ = nullptr;
        return nullptr;
    }
    const auto at = std::find(order.begin(), order.end(), focus_);
    Engine::Button* next = nullptr;
    if (at == order.end()) {
        next = order.front();
    } else {
        std::vector<Engine::Rect> boxes;
        boxes.reserve(order.size());
        for (const Engine::Button* button : order)
            boxes.push_back(*PlacedRect(button->Owner()));
        const auto found = DirectionalFocus::Nearest(
            boxes, boxes[static_cast<std::size_t>(at - order.begin())], direction);
        // Nothing that way: a list of text there (the chronicle's figures)
        // is read on by the keys, as a wheel would scroll it.
        if (!found)
            ScrollTextLists(direction);
        next = found ? order[*found] : *at;
    }
    focus_ = next;
    BringIntoView(*next);
    return next;
}

void TapInput::ScrollTextLists(DirectionalFocus::Direction direction) {
    using D = DirectionalFocus::Direction;
    const Engine::SceneObject* top = scene_->Screens().Top();
    if (top == nullptr)
        return;
    const Engine::Axis axis = direction == D::Up || direction == D::Down ? Engine::Axis::Vertical
                                                                         : Engine::Axis::Horizontal;
    const float amount =
        direction == D::Down || direction == D::Right ? config_.scrollStep : -config_.scrollStep;
    std::vector<std::pair<Engine::LayoutGroup*, const Engine::Rect*>> lists;
    SceneWalker::Walk(*top, [&](const SceneWalker::Element& element) {
        auto* group = element.object.GetComponent<Engine::LayoutGroup>();
        if (group != nullptr && element.placed != nullptr && group->ScrollAxis() == axis &&
            Overflow(*group, *element.placed) > 0.5f)
            lists.emplace_back(group, element.placed);
    });
    for (const auto& [group, rect] : lists) {
        // A list of buttons scrolls with the focus that walks it.
        bool holdsButtons = false;
        SceneWalker::Walk(group->Owner(), [&](const SceneWalker::Element& element) {
            holdsButtons = element.object.GetComponent<Engine::Button>() != nullptr;
            return !holdsButtons;
        });
        if (!holdsButtons)
            ScrollBy(*group, *rect, amount);
    }
}

// Scrolls the nearest enclosing list that overflows just far enough to show the button; lists
// further out are left as they are.
void TapInput::BringIntoView(const Engine::Button& button) {
    const Engine::Rect* own = PlacedRect(button.Owner());
    if (own == nullptr)
        return;
    for (const Engine::SceneObject* at = button.Owner().Parent(); at != nullptr;
         at = at->Parent()) {
        auto* group = at->GetComponent<Engine::LayoutGroup>();
        const Engine::Rect* box = PlacedRect(*at);
        if (group == nullptr || box == nullptr || Overflow(*group, *box) <= 0.5f)
            continue;
        const Engine::Axis axis = group->ScrollAxis();
        // `start` is negative when the button begins before the box, and `end` positive when it
        // finishes after it. For a box from 0 to 300 and a button from 280 to 330, `end` is 30 and
        // the list moves by 30. A button from 50 to 450 is longer than the box: the smaller value,
        // 50, lines up its beginning instead of pushing it out of view.
        const float start = own->Start(axis) - box->Start(axis);
        const float end = own->End(axis) - box->End(axis);
        if (start < 0.0f)
            ScrollBy(*group, *box, start);
        else if (end > 0.0f)
            ScrollBy(*group, *box, std::min(end, start));
        return;
    }
}

const Engine::Button* TapInput::FocusOn(const Engine::SceneObject& element) {
    for (Engine::Button* button : FocusOrder()) {
        if (&button->Owner() == &element) {
            focus_ = button;
            BringIntoView(*button);
            break;
        }
    }
    return Focus();
}

// Taps at once, without the pressed look and the wait for release that KeyDown and KeyUp give.
bool TapInput::ActivateFocus() {
    Engine::Button* button = Alive(Focus());
    return button != nullptr && button->Tap();
}

bool TapInput::CloseTop() {
    // The close control of the screen on top of the stack; one that cannot be
    // reached now (covered, or hidden while the game must not go on) closes
    // nothing, and nothing under it is closed instead.
    const Engine::SceneObject* top = scene_->Screens().Top();
    if (top == nullptr)
        return false;
    Engine::Button* close = nullptr;
    for (Engine::Button* button : Engine::TapRouter::Tappables(scene_->Root())) {
        const std::string& name = button->Owner().Name();
        if (button->CanTap() && Within(button->Owner(), *top) &&
            std::find(config_.closeNames.begin(), config_.closeNames.end(), name) !=
                config_.closeNames.end())
            close = button;
    }
    return close != nullptr && close->Tap();
}

const Engine::SceneObject* TapInput::AliveObject(const Engine::SceneObject* object) const {
    const Engine::SceneObject* found = nullptr;
    if (object != nullptr) {
        SceneWalker::Walk(scene_->Root(), [&](const SceneWalker::Element& element) {
            if (&element.object == object)
                found = object;
            return found == nullptr;
        });
    }
    return found;
}

Engine::TapLookup TapInput::FindNear(const Engine::SceneObject& from, std::string_view path) const {
    // The nearest enclosing element that holds exactly one match: of several
    // finished trips, the keys pick from the one the focus is in.
    Engine::TapLookup found;
    for (const Engine::SceneObject* at = &from; at != nullptr; at = at->Parent()) {
        found = Engine::TapRouter::FindTappable(*at, path);
        if (found)
            return found;
    }
    return found;
}

bool TapInput::Shortcut(std::string_view key) {
    const std::string paths = config_.ShortcutFor(key);
    if (paths.empty())
        return false;
    const Engine::SceneObject* from = nullptr;
    if (const Engine::Button* focus = Alive(Focus()))
        from = &focus->Owner();
    else if (const Engine::SceneObject* top = scene_->Screens().Top())
        from = top;
    else
        from = &scene_->Root();
    // "Loot1, CollectButton": each tapped in turn, near the one before.
    bool first = true;
    std::size_t start = 0;
    while (start < paths.size()) {
        std::size_t end = paths.find(',', start);
        if (end == std::string::npos)
            end = paths.size();
        std::string_view path = std::string_view(paths).substr(start, end - start);
        while (!path.empty() && path.front() == ' ')
            path.remove_prefix(1);
        while (!path.empty() && path.back() == ' ')
            path.remove_suffix(1);
        start = end + 1;
        const Engine::SceneObject* scope = AliveObject(from);
        const Engine::TapLookup found = FindNear(scope != nullptr ? *scope : scene_->Root(), path);
        if (!found) {
            Platform::Log::Info("input: key " + std::string(key) + ": " + found.error);
            return !first;
        }
        if (first) {
            // A menu under a pop-up that stops taps stays shut, as it does for the mouse.
            const auto order = FocusOrder();
            if (std::find(order.begin(), order.end(), found.button) == order.end())
                return false;
        }
        from = found.button->Owner().Parent();
        if (!found.button->Tap())
            return !first;
        first = false;
    }
    return !first;
}

std::optional<bool> TapInput::SelectedMark(const Engine::SceneObject& item) const {
    for (const auto& child : item.Children()) {
        if (std::find(config_.selectedMarks.begin(), config_.selectedMarks.end(), child->Name()) !=
            config_.selectedMarks.end())
            return child->IsShownSelf();
    }
    return std::nullopt;
}

bool TapInput::StartSelected(bool focusedItem) {
    const Engine::SceneObject* top = scene_->Screens().Top();
    if (top == nullptr)
        return false;
    if (focusedItem) {
        Engine::Button* focus = Alive(Focus());
        if (focus != nullptr && Within(focus->Owner(), *top) &&
            !SelectedMark(focus->Owner()).value_or(true)) {
            if (!focus->Tap())
                return false;
            // The card of that item is new: its start button needs a place
            // before a tap can reach it.
            if (relayout_)
                relayout_();
            else
                Engine::LayoutEngine::ComputeAtReferenceSize(scene_->Root());
            top = scene_->Screens().Top();
            if (top == nullptr)
                return false;
        }
    }
    const auto order = FocusOrder();
    for (const std::string& name : config_.startButtons) {
        const Engine::TapLookup found = Engine::TapRouter::FindTappable(*top, name);
        if (!found || std::find(order.begin(), order.end(), found.button) == order.end())
            continue;
        return found.button->Tap();
    }
    Platform::Log::Info("input: start: nothing to start on " + top->Name());
    return false;
}

bool TapInput::CycleTabs(int step) {
    // The row of tabs of the top screen (or the main one); the selected tab
    // shows its "Selected" mark.
    const Engine::SceneObject* top = scene_->Screens().Top();
    const Engine::SceneObject& scope = top != nullptr ? *top : scene_->Root();
    const Engine::SceneObject* row = nullptr;
    SceneWalker::Walk(scope, [&](const SceneWalker::Element& element) {
        if (element.object.Name() == config_.tabRow)
            row = &element.object;
        return row == nullptr;
    });
    if (row == nullptr)
        return false;
    const auto order = FocusOrder();
    std::vector<Engine::Button*> tabs;
    std::size_t selected = 0;
    for (const auto& child : row->Children()) {
        auto* button = child->GetComponent<Engine::Button>();
        if (button == nullptr || !child->IsShown() ||
            std::find(order.begin(), order.end(), button) == order.end())
            continue;
        const Engine::SceneObject* mark = child->FindChild(config_.tabSelected);
        if (mark != nullptr && mark->IsShown())
            selected = tabs.size();
        tabs.push_back(button);
    }
    if (tabs.size() < 2)
        return false;
    const auto count = static_cast<long>(tabs.size());
    const long next = ((static_cast<long>(selected) + step) % count + count) % count;
    return tabs[static_cast<std::size_t>(next)]->Tap();
}

}  // namespace Tarvic::Frontends::Shared
