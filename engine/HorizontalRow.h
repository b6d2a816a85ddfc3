#pragma once

#include "engine/LinearLayout.h"

namespace Tarvic::Engine {

// Lines its children up from the left, `Spacing` apart. A child's width is its
// layout's Size().x; vertically it follows its own anchors and offsets inside
// the padded area (anchors 0..1 fill the height).
class HorizontalRow : public LinearLayout {
public:
    HorizontalRow() : LinearLayout(Axis::Horizontal) {}
};

}  // namespace Tarvic::Engine
