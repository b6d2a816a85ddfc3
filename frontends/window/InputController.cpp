#include "frontends/window/InputController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/LayoutGroup.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/SceneWalker.h"
#include "engine/TapRouter.h"
#include "platform/Log.h"
#include "ui/main/SettingsPopup.h"

namespace Tarvic::Frontends::Window {

namespace {

using Engine::SceneWalker;

const Engine::Rect* PlacedRect(const Engine::SceneObject& object) {
    const auto* layout = object.GetComponent<Engine::Layout>();
    return layout != nullptr && layout->HasRect() ? &layout->ComputedRect() : nullptr;
}

// The component T of a shown object in the scene that is `wanted`, or nullptr.
template <typename T>
T* Find(const Engine::SceneObject& root, const T* wanted) {
    T* found = nullptr;
    if (wanted != nullptr) {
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

void ScrollBy(Engine::LayoutGroup& group, const Engine::Rect& rect, float amount) {
    const float limit = std::max(0.0f, Overflow(group, rect));
    group.SetScroll(std::clamp(group.Scroll() + amount, 0.0f, limit));
}

bool IsActivateKey(SDL_Keycode key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE;
}

}  // namespace

InputController::InputController(Engine::Scene& scene, WindowConfig config)
    : scene_(&scene), config_(std::move(config)) {}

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

Engine::Button* InputController::Alive(const Engine::Button* button) const {
    return Find(scene_->Root(), button);
}

Engine::LayoutGroup* InputController::AliveGroup(const Engine::LayoutGroup* group) const {
    return Find(scene_->Root(), group);
}

Engine::LayoutGroup* InputController::ScrollableAt(Engine::Vec2 point) const {
    Engine::LayoutGroup* found = nullptr;
    SceneWalker::Walk(scene_->Root(), [&](const SceneWalker::Element& element) {
        auto* group = element.object.GetComponent<Engine::LayoutGroup>();
        if (group != nullptr && element.placed != nullptr && element.placed->Contains(point) &&
            Overflow(*group, *element.placed) > 0.5f)
            found = group;
    });
    return found;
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
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A key or button let go in another window must not tap here.
                PointerCancel();
                if (Engine::Button* button = Alive(keyPressed_))
                    button->SetPressed(false);
                keyPressed_ = nullptr;
            }
            return Action::None;
        case SDL_MOUSEBUTTONDOWN:
            // Touches come as finger events; SDL's mouse copies of them are dropped.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                PointerDown(FromWindow(static_cast<float>(event.button.x),
                                       static_cast<float>(event.button.y)));
            return Action::None;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID && pointerDown_ && !fingerDown_)
                PointerMove(FromWindow(static_cast<float>(event.motion.x),
                                       static_cast<float>(event.motion.y)));
            return Action::None;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                !fingerDown_)
                PointerUp(FromWindow(static_cast<float>(event.button.x),
                                     static_cast<float>(event.button.y)));
            return Action::None;
        case SDL_MOUSEWHEEL: {
            float amount = -event.wheel.preciseY * config_.scrollStep;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                amount = -amount;
            ScrollAt(FromWindow(static_cast<float>(event.wheel.mouseX),
                                static_cast<float>(event.wheel.mouseY)),
                     amount);
            return Action::None;
        }
        case SDL_FINGERDOWN:
            if (!pointerDown_) {
                PointerDown(FromPixels(event.tfinger.x * static_cast<float>(outputWidth_),
                                       event.tfinger.y * static_cast<float>(outputHeight_)));
                fingerDown_ = true;
                finger_ = event.tfinger.fingerId;
            }
            return Action::None;
        case SDL_FINGERMOTION:
            if (fingerDown_ && event.tfinger.fingerId == finger_)
                PointerMove(FromPixels(event.tfinger.x * static_cast<float>(outputWidth_),
                                       event.tfinger.y * static_cast<float>(outputHeight_)));
            return Action::None;
        case SDL_FINGERUP:
            if (fingerDown_ && event.tfinger.fingerId == finger_) {
                PointerUp(FromPixels(event.tfinger.x * static_cast<float>(outputWidth_),
                                     event.tfinger.y * static_cast<float>(outputHeight_)));
                fingerDown_ = false;
            }
            return Action::None;
        case SDL_DROPFILE:
            // A file dropped on the window is offered for import; the
            // settings pop-up checks it and asks before anything changes.
            if (event.drop.file != nullptr) {
                const std::string file = event.drop.file;
                SDL_free(event.drop.file);
                if (!Scripts::UI::SettingsPopup::OfferFile(file))
                    Platform::Log::Info("window: dropped " + file +
                                        ", but no game screen takes it");
                return Action::Redraw;
            }
            return Action::None;
        case SDL_KEYDOWN:
            return HandleKeyDown(event.key);
        case SDL_KEYUP:
            return HandleKeyUp(event.key);
        default:
            return Action::None;
    }
}

InputController::Action InputController::HandleKeyDown(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    const bool repeat = key.repeat != 0;
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    if (code == SDLK_TAB) {
        MoveFocus(shift);
        return Action::None;
    }
    if (repeat)
        return Action::None;
    if (IsActivateKey(code)) {
        if (Engine::Button* button = Alive(Focus()); button != nullptr && button->CanTap()) {
            keyPressed_ = button;
            button->SetPressed(true);
        }
        return Action::None;
    }
    if (code == SDLK_ESCAPE) {
        CloseTop();
        return Action::None;
    }
    if (code == SDLK_F11)
        return Action::ToggleFullscreen;
    // Ctrl+T and the like belong to the desktop, not to the menu.
    if ((key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0)
        Shortcut(code);
    return Action::None;
}

InputController::Action InputController::HandleKeyUp(const SDL_KeyboardEvent& key) {
    if (IsActivateKey(key.keysym.sym) && keyPressed_ != nullptr) {
        Engine::Button* button = Alive(keyPressed_);
        keyPressed_ = nullptr;
        if (button != nullptr) {
            button->SetPressed(false);
            button->Tap();
        }
    }
    return Action::None;
}

void InputController::PointerDown(Engine::Vec2 point) {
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
}

void InputController::PointerMove(Engine::Vec2 point) {
    if (!pointerDown_)
        return;
    if (!dragged_) {
        const float distance = std::hypot(point.x - downAt_.x, point.y - downAt_.y);
        if (distance > config_.dragThreshold) {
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

bool InputController::PointerUp(Engine::Vec2 point) {
    bool tapped = false;
    if (pointerDown_)
        Release(!dragged_, point, tapped);
    return tapped;
}

void InputController::PointerCancel() {
    bool tapped = false;
    Release(false, lastAt_, tapped);
}

void InputController::Release(bool tap, Engine::Vec2 point, bool& tapped) {
    Engine::Button* button = Alive(pressed_);
    pointerDown_ = false;
    fingerDown_ = false;
    pressed_ = nullptr;
    dragging_ = nullptr;
    dragged_ = false;
    if (button == nullptr)
        return;
    button->SetPressed(false);
    if (tap && Engine::TapRouter::HitTest(scene_->Root(), point) == button)
        tapped = button->Tap();
}

bool InputController::ScrollAt(Engine::Vec2 point, float amount) {
    Engine::LayoutGroup* group = ScrollableAt(point);
    if (group == nullptr)
        return false;
    const Engine::Rect* rect = PlacedRect(group->Owner());
    if (rect == nullptr)
        return false;
    const float before = group->Scroll();
    ScrollBy(*group, *rect, amount);
    return group->Scroll() != before;
}

std::vector<Engine::Button*> InputController::FocusOrder() const {
    // What a tap can reach (the tap router's answer), less what cannot act
    // now or lies off the screen.
    const Engine::Rect screen{0.0f, 0.0f, Engine::LayoutEngine::ReferenceWidth,
                              Engine::LayoutEngine::ReferenceHeight};
    std::vector<Engine::Button*> order;
    for (Engine::Button* button : Engine::TapRouter::Tappables(scene_->Root())) {
        const Engine::Rect* rect = PlacedRect(button->Owner());
        if (button->CanTap() && rect != nullptr && screen.Contains(Centre(*rect)))
            order.push_back(button);
    }
    return order;
}

const Engine::Button* InputController::Focus() const {
    if (focus_ == nullptr)
        return nullptr;
    const auto order = FocusOrder();
    return std::find(order.begin(), order.end(), focus_) != order.end() ? focus_ : nullptr;
}

const Engine::Button* InputController::Pressed() const {
    return Alive(pressed_);
}

const Engine::Button* InputController::MoveFocus(bool backwards) {
    const auto order = FocusOrder();
    if (order.empty()) {
        focus_ = nullptr;
        return nullptr;
    }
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

void InputController::BringIntoView(const Engine::Button& button) {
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
        const float start = own->Start(axis) - box->Start(axis);
        const float end = own->End(axis) - box->End(axis);
        if (start < 0.0f)
            ScrollBy(*group, *box, start);
        else if (end > 0.0f)
            ScrollBy(*group, *box, std::min(end, start));
        return;
    }
}

bool InputController::ActivateFocus() {
    Engine::Button* button = Alive(Focus());
    return button != nullptr && button->Tap();
}

bool InputController::CloseTop() {
    Engine::Button* top = nullptr;
    for (Engine::Button* button : Engine::TapRouter::Tappables(scene_->Root())) {
        const std::string& name = button->Owner().Name();
        if (button->CanTap() && std::find(config_.closeNames.begin(), config_.closeNames.end(),
                                          name) != config_.closeNames.end())
            top = button;
    }
    return top != nullptr && top->Tap();
}

bool InputController::Shortcut(SDL_Keycode key) {
    const std::string path = config_.ShortcutFor(key);
    if (path.empty())
        return false;
    const Engine::TapLookup found = Engine::TapRouter::FindTappable(scene_->Root(), path);
    if (!found) {
        Platform::Log::Info("window: key " + std::string(SDL_GetKeyName(key)) + ": " + found.error);
        return false;
    }
    // A menu under a pop-up that stops taps stays shut, as it does for the mouse.
    const auto order = FocusOrder();
    if (std::find(order.begin(), order.end(), found.button) == order.end())
        return false;
    return found.button->Tap();
}

}  // namespace Tarvic::Frontends::Window
