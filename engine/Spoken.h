#pragma once

#include <string>

#include "engine/Widget.h"

namespace Tarvic::Engine {

// How an element reads to a screen reader, where what it shows does not say
// it ("Research Fire, 10 seconds" on a button that shows "Research"); the
// mirror of the page reads it, renderers that draw ignore it. Every text is
// the player's language already.
class Spoken : public Widget {
public:
    // Read instead of the texts the element shows (a button's name, a
    // pop-up's title); empty: those texts.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { Assign(name_, std::move(name)); }
    // What holds it back or where it stands ("locked: needs Gathering").
    const std::string& State() const { return state_; }
    void SetState(std::string state) { Assign(state_, std::move(state)); }
    // Said once when it comes in sight, and again when it changes (a research
    // started, a pop-up's news); `urgent` interrupts what is being read.
    const std::string& Announcement() const { return announcement_; }
    bool Urgent() const { return urgent_; }
    void Announce(std::string text, bool urgent = false) {
        Assign(urgent_, urgent);
        Assign(announcement_, std::move(text));
    }

private:
    std::string name_;
    std::string state_;
    std::string announcement_;
    bool urgent_ = false;
};

}  // namespace Tarvic::Engine
