#pragma once

#include "engine/LayoutGroup.h"

namespace Tarvic::Engine {

// Lines its children up from the left, `Spacing` apart. A child's width is its
// layout's Size().x; vertically it follows its own anchors and offsets inside
// the padded area (anchors 0..1 fill the height).
class HorizontalRow : public LayoutGroup {
public:
    float Spacing() const { return spacing_; }
    void SetSpacing(float spacing) { Assign(spacing_, spacing); }

    void Arrange(const Rect& own, std::vector<Placement>& out) override;

private:
    float spacing_ = 0.0f;
};

}  // namespace Tarvic::Engine
