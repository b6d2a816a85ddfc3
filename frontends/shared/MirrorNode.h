#pragma once

#include <cstdint>
#include <string>

#include "frontends/shared/DrawStep.h"

namespace Tarvic::Frontends::Shared {

// One node of the scene as a screen reader reads it, written by the walk
// that draws (DrawList, when mirrored), in drawing order: what is drawn is
// what is read. A screen or pop-up is a dialog holding the nodes after it up
// to its end; a button takes the texts drawn inside it as its name, a
// progress bar those drawn inside it as its value's words. What lies under
// an element drawn later that blocks taps (a pop-up, a screen) is left out,
// as a tap cannot reach it either.
struct MirrorNode {
    enum class Role : std::uint8_t { Dialog, Text, Button, Progress, Announcement };
    Role role = Role::Text;
    // The element it stands for (never followed: a key, and a button to look
    // up again before a tap).
    const void* element = nullptr;
    // The enclosing dialog's index in the list, -1 at the top.
    int parent = -1;
    PixelRect rect{};
    // Text: the text; Button: its name; Dialog: its title; Progress: its
    // value in words; Announcement: what is said.
    std::string name;
    // Button: what holds it back or where it stands; Progress: what it is of.
    std::string state;
    // Progress: 0 to 1, in whole hundredths.
    float value = 0.0f;
    // Dialog: a pop-up (nothing else can be reached while it is up).
    bool modal = false;
    // Button: shown but cannot act now.
    bool disabled = false;
    // Button: the keyboard's focus is on it.
    bool focused = false;
    // Announcement: interrupts what is being read.
    bool urgent = false;

    bool operator==(const MirrorNode&) const = default;
};

}  // namespace Tarvic::Frontends::Shared
