#include "frontends/shared/PadInput.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frontends/shared/TapInput.h"

namespace Tarvic::Frontends::Shared {

namespace {

using Direction = DirectionalFocus::Direction;

std::optional<Direction> FromDpad(std::string_view button) {
    if (button == "DpadUp")
        return Direction::Up;
    if (button == "DpadDown")
        return Direction::Down;
    if (button == "DpadLeft")
        return Direction::Left;
    if (button == "DpadRight")
        return Direction::Right;
    return std::nullopt;
}

}  // namespace

PadInput::PadInput(TapInput& taps) : taps_(&taps) {}

void PadInput::Move(Direction direction) {
    taps_->MoveFocusToward(direction);
}

void PadInput::Hold(std::optional<Direction> direction, bool fromStick, double now) {
    if (direction == held_ && (!direction || heldByStick_ == fromStick))
        return;
    held_ = direction;
    heldByStick_ = fromStick;
    if (!direction)
        return;
    Move(*direction);
    nextRepeat_ = now + static_cast<double>(taps_->Config().padRepeatDelay);
}

void PadInput::ButtonDown(std::string_view button, double now) {
    if (const auto direction = FromDpad(button)) {
        Hold(direction, false, now);
        return;
    }
    const std::string action = taps_->Config().PadActionFor(button);
    if (action == "tap") {
        if (taps_->Focus() == nullptr) {
            // Nothing is tapped unseen: the first press shows where the focus is.
            taps_->MoveFocusToward(Direction::Down);
            return;
        }
        taps_->KeyDown("Return", false, false, false);
        tapHeld_ = true;
    } else if (action == "close") {
        taps_->CloseTop();
    } else if (action == "start") {
        taps_->StartSelected(true);
    } else if (action == "previousTab") {
        taps_->CycleTabs(-1);
    } else if (action == "nextTab") {
        taps_->CycleTabs(1);
    } else if (!action.empty()) {
        taps_->Shortcut(action);
    }
}

void PadInput::ButtonUp(std::string_view button, double now) {
    if (const auto direction = FromDpad(button)) {
        if (held_ == direction && !heldByStick_)
            Hold(std::nullopt, false, now);
        return;
    }
    if (taps_->Config().PadActionFor(button) == "tap" && tapHeld_) {
        tapHeld_ = false;
        taps_->KeyUp("Return");
    }
}

void PadInput::Stick(float x, float y, double now) {
    const float deadZone = taps_->Config().padDeadZone;
    std::optional<Direction> direction;
    if (std::max(std::fabs(x), std::fabs(y)) >= deadZone) {
        if (std::fabs(x) > std::fabs(y))
            direction = x > 0.0f ? Direction::Right : Direction::Left;
        else
            direction = y > 0.0f ? Direction::Down : Direction::Up;
    }
    // The stick let go leaves a D-pad press alone.
    if (!direction && held_ && !heldByStick_)
        return;
    Hold(direction, true, now);
}

void PadInput::Update(double now) {
    if (!held_ || now < nextRepeat_)
        return;
    Move(*held_);
    const auto every = static_cast<double>(taps_->Config().padRepeatEvery);
    nextRepeat_ += every;
    // Frames that came late repeat once, not once for each step missed.
    if (nextRepeat_ <= now)
        nextRepeat_ = now + every;
}

void PadInput::Release() {
    held_.reset();
    if (tapHeld_)
        taps_->LoseFocus();
    tapHeld_ = false;
}

}  // namespace Tarvic::Frontends::Shared
