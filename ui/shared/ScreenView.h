#pragma once

#include "ui/shared/StackedView.h"

namespace Tarvic::UI {

// A screen opened from the menu or the main screen; each tap opens one more,
// over the ones before.
class ScreenView : public StackedView {
protected:
    ScreenView() : StackedView(Engine::ScreenStack::Kind::Screen) {}
};

}  // namespace Tarvic::UI
