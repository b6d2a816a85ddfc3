#pragma once

#include <vector>

#include "engine/LayoutGroup.h"

namespace Tarvic::Engine {

// Lines its children up left to right, Spacing().x apart, and starts a new
// line Spacing().y below when the next one would pass the padded width; a
// line is as tall as its tallest child (its layout's Size().y). A child is
// as wide as its layout's Size().x, or, with a text fit, as wide as the text
// of its label (its own or that of its first child with one) plus FitPadding()
// on either side, at most the padded width; a child with an empty text then
// takes no room. Lines start at the left, or with Centred() in the middle.
// Scrolls vertically.
class Flow : public LayoutGroup {
public:
    Vec2 Spacing() const { return spacing_; }
    void SetSpacing(Vec2 spacing) { Assign(spacing_, spacing); }
    bool FitsText() const { return fitsText_; }
    float FitPadding() const { return fitPadding_; }
    // A negative padding turns the text fit off.
    void SetFitPadding(float padding) {
        Assign(fitsText_, padding >= 0.0f);
        Assign(fitPadding_, padding >= 0.0f ? padding : 0.0f);
    }

    bool Centred() const { return centred_; }
    void SetCentred(bool centred) { Assign(centred_, centred); }

    Axis ScrollAxis() const override { return Axis::Vertical; }
    void Arrange(const Rect& own, std::vector<Placement>& out) override;

    // The width a text fit gives a child, at most `room`.
    float FittedWidth(const SceneObject& child, float room) const;

private:
    Vec2 spacing_{};
    bool fitsText_ = false;
    float fitPadding_ = 0.0f;
    bool centred_ = false;
};

}  // namespace Tarvic::Engine
