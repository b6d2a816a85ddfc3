#pragma once

#include "engine/LayoutGroup.h"

namespace Tarvic::Engine {

// Stacks its children from the top down, `Spacing` apart. A child's height is
// its layout's Size().y; across, it follows its own horizontal anchors and
// offsets inside the padded area (anchors 0..1 fill the width).
class VerticalList : public LayoutGroup {
public:
    float Spacing() const { return spacing_; }
    void SetSpacing(float spacing) { Assign(spacing_, spacing); }

    void Arrange(const Rect& own, std::vector<Placement>& out) override;

private:
    float spacing_ = 0.0f;
};

}  // namespace Tarvic::Engine
