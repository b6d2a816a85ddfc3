#pragma once

#include "ui/shared/Popup.h"

namespace Tarvic::Scripts::UI {

// The keys of the window and the page and a gamepad's buttons, opened from
// the settings: each row what to press and what it does. Its texts are the
// template's captions alone, so it needs nothing beyond a pop-up's own.
//
// Template (assets/ui/main/KeysPopup.json): "Entries" (the rows),
// "CloseButton".
class KeysPopup : public Tarvic::UI::Popup {
public:
    static constexpr const char* Template = "main/KeysPopup";
};

}  // namespace Tarvic::Scripts::UI
