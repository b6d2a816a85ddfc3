#pragma once

#include "ui/shared/StackedView.h"

namespace Tarvic::UI {

// A pop-up over the screens:
//
//   class KeysPopup : public Tarvic::UI::Popup { ... };
class Popup : public StackedView {
protected:
    Popup() : StackedView(Engine::ScreenStack::Kind::Popup) {}
};

}  // namespace Tarvic::UI
