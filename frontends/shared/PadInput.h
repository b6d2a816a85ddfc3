#pragma once

#include <optional>
#include <string_view>

#include "frontends/shared/DirectionalFocus.h"

namespace Tarvic::Frontends::Shared {

class TapInput;

// A gamepad into the tap input, by the one rule the window and the page
// share: the D-pad and the left stick move the focus by direction (the stick
// past its dead zone; a direction held repeats after a delay), and each other
// button does what the front end's config gives it (FrontEndConfig::padButtons):
// "tap" presses the focus and taps it on release, "close" is Escape, "start"
// starts the focused or selected record, "previousTab" and "nextTab" cycle
// the tabs, a key's name does what that key does.
//
// A pad shows the focus: the first press of any button with no focus yet only
// brings the focus in (onto the first element of the top screen), so that
// nothing is tapped unseen.
//
// Times are seconds on any steady clock the front end has (its event stamps);
// the rule never reads a clock.
class PadInput {
public:
    explicit PadInput(TapInput& taps);

    // By the names FrontEndConfig::IsPadButton knows, and "DpadUp",
    // "DpadDown", "DpadLeft", "DpadRight".
    void ButtonDown(std::string_view button, double now);
    void ButtonUp(std::string_view button, double now);
    // The left stick, each axis from -1 to 1, right and down positive.
    void Stick(float x, float y, double now);
    // Every frame: a direction held long enough moves again.
    void Update(double now);
    // A direction is held: the front end keeps its frames coming.
    bool Holding() const { return held_.has_value(); }
    // The pad went away: nothing it held stays pressed.
    void Release();

private:
    void Hold(std::optional<DirectionalFocus::Direction> direction, bool fromStick, double now);
    void Move(DirectionalFocus::Direction direction);

    TapInput* taps_;
    std::optional<DirectionalFocus::Direction> held_;
    bool heldByStick_ = false;
    double nextRepeat_ = 0.0;
    bool tapHeld_ = false;
};

}  // namespace Tarvic::Frontends::Shared
