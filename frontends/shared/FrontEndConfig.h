#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Colour.h"
#include "frontends/shared/DrawList.h"

namespace Tarvic::Frontends::Shared {

// What the window (and the page in a browser, which plays the same way) adds
// to the templates, from the text asset "frontends"
// (assets/frontends.json):
//
//   { "shortcuts":  { "T": "TechnologiesButton", "B": "BuildingsButton" },
//     "close":      ["CloseButton"],
//     "colours":    { "letterbox": "earthDark", "focus": "ink", ... },
//     "focusWidth": 4, "scrollStep": 80, "dragThreshold": 14 }
//
// Shortcuts map a key (by name, as SDL names them: "T", "F2", "Space", in
// any case; see KeyName) to an element
// path as the scripted driver's taps take it ("Name" or "Parent/Name"); the key
// taps that element when exactly one such element is shown and tappable.
// Escape taps the close control of the screen or pop-up on top of the scene's
// stack (Engine::ScreenStack): its last shown, tappable element whose name is
// in "close". Colours are palette names of the templates' style
// or "#RRGGBB[AA]". Sizes are reference units, from 0 to 1000. The file is
// read as the templates are (keys starting with "_" are comments, errors say
// where: Engine::JsonReader).
class FrontEndConfig {
public:
    // By the key's name as KeyName gives it.
    std::map<std::string, std::string> shortcuts;
    std::vector<std::string> closeNames{"CloseButton"};
    // The row of category tabs the tab keys cycle ("tabs": {"row", "selected",
    // "previous", "next"}): its children are the tabs, the selected one shows
    // its mark.
    std::string tabRow = "Tabs";
    std::string tabSelected = "Selected";
    std::string previousTabKey = "Q";
    std::string nextTabKey = "E";

    // Starting the selected record ("start": {"key", "buttons", "selected"}):
    // the key, the start buttons of the cards (the first shown and able to
    // act in the top screen is tapped) and the marks a list item shows while
    // its card is the one shown (a direct child of the item's element).
    std::string startKey = "Space";
    std::vector<std::string> startButtons;
    std::vector<std::string> selectedMarks;

    // A gamepad ("pad"): what each of its buttons does, by the button's name
    // (IsPadButton): "tap", "close", "start", "previousTab",
    // "nextTab" or a shortcut key ("C"); the left stick's dead zone (0 to 1)
    // and how a held direction repeats, in seconds.
    std::map<std::string, std::string> padButtons;
    float padDeadZone = 0.5f;
    float padRepeatDelay = 0.4f;
    float padRepeatEvery = 0.15f;

    // The colours and the focus width: the drawing's, defined in the file
    // alone (none of them here: a missing file draws no focus and no bars).
    DrawStyle style;
    float scrollStep = 80.0f;
    float dragThreshold = 14.0f;

    // `config` with what the text gives; false, `error` saying where, and
    // `config` unchanged when the text is broken.
    static bool Parse(std::string_view json, FrontEndConfig& config, std::string& error);
    // From the installed assets; the defaults and one error line when the file
    // is missing or broken.
    static FrontEndConfig Load();

    // The gamepad's buttons that act: "A", "B", "X", "Y", "Back", "Start",
    // "LeftShoulder", "RightShoulder" (the D-pad and the left stick always
    // move the focus).
    static bool IsPadButton(std::string_view name);
    static bool IsPadAction(std::string_view action);
    // What a pad button does, or empty.
    std::string PadActionFor(std::string_view button) const;

    // The element path for a key, or empty.
    std::string ShortcutFor(std::string_view keyName) const;
    // What the drawing takes from it.
    const DrawStyle& Style() const { return style; }

    // A key's name as the shortcuts take it: one letter in upper case, a
    // digit or sign, "F1" to "F24", or one of the named keys ("Space",
    // "Return", "Tab", "Escape", "Backspace", "Delete", "Insert", "Home",
    // "End", "PageUp", "PageDown", "Left", "Right", "Up", "Down"), in any
    // case; nullopt for anything else.
    static std::optional<std::string> KeyName(std::string_view name);
};

}  // namespace Tarvic::Frontends::Shared
