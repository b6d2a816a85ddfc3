#pragma once

#include "engine/LayoutGroup.h"

namespace Tarvic::Engine {

// Lines its children up along its axis from the start of the padded area,
// `Spacing` apart, and scrolls along it. A child's length along the axis is
// its layout's Size() on that axis; across, it follows its own anchors and
// offsets inside the padded area (anchors 0..1 fill it). Used as a
// VerticalList or a HorizontalRow.
class LinearLayout : public LayoutGroup {
public:
    explicit LinearLayout(Axis axis) : axis_(axis) {}

    Axis ScrollAxis() const override { return axis_; }
    float Spacing() const { return spacing_; }
    void SetSpacing(float spacing) { Assign(spacing_, spacing); }

    void Arrange(const Rect& own, std::vector<Placement>& out) override;

private:
    Axis axis_;
    float spacing_ = 0.0f;
};

}  // namespace Tarvic::Engine
