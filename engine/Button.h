#pragma once

#include <functional>
#include <string>

#include "engine/Widget.h"

namespace Tarvic::Engine {

// Something the player can tap: a button, a list item, a tab. The view binds
// the operation with SetOnTap. Not tappable: taps pass through it as if it
// were not there. Not interactable: it is shown (greyed) and swallows taps
// without acting.
class Button : public Widget {
public:
    bool IsTappable() const { return tappable_; }
    void SetTappable(bool tappable) { Assign(tappable_, tappable); }
    bool IsInteractable() const { return interactable_; }
    void SetInteractable(bool interactable) { Assign(interactable_, interactable); }

    void SetOnTap(std::function<void()> onTap);
    bool HasOnTap() const { return static_cast<bool>(onTap_); }

    // Runs the operation when the button is tappable, interactable, shown and
    // not destroyed; true when it ran.
    bool Tap();
    // Whether a tap would act now.
    bool CanTap() const;

    // Held down under a finger or the mouse; for renderers only.
    bool IsPressed() const { return pressed_; }
    void SetPressed(bool pressed) { Assign(pressed_, pressed); }

    // What the button says: the texts of the shown labels below it, joined
    // by spaces, or the element's name when there are none.
    std::string Label() const;

private:
    std::function<void()> onTap_;
    bool tappable_ = true;
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace Tarvic::Engine
