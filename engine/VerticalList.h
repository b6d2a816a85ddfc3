#pragma once

#include "engine/LinearLayout.h"

namespace Tarvic::Engine {

// Stacks its children from the top down, `Spacing` apart. A child's height is
// its layout's Size().y; across, it follows its own horizontal anchors and
// offsets inside the padded area (anchors 0..1 fill the width).
class VerticalList : public LinearLayout {
public:
    VerticalList() : LinearLayout(Axis::Vertical) {}
};

}  // namespace Tarvic::Engine
