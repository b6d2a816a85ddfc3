#pragma once

#include "engine/Geometry.h"
#include "engine/Widget.h"

namespace Tarvic::Engine {

// Where an element sits inside its parent, in reference units (a 720 x 1280
// portrait screen, y down), and where the last layout pass put it.
//
// Per axis: the anchors mark two points of the parent as fractions of its
// size (0 = left/top, 1 = right/bottom). The element's size is the distance
// between them plus `Size`; its pivot (a fraction of its own size) sits at
// the point between the anchors given by the pivot, moved by `Position`.
// With equal anchors `Size` is the plain size; with anchors 0 and 1 the
// element stretches and `Size` is what it adds (negative: it shrinks).
// SetOffsets gives the same thing as edge distances from the anchor points.
//
// A container on the parent (VerticalList, HorizontalRow, Grid) places the
// element instead; see those classes.
class Layout : public Widget {
public:
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchors(Vec2 anchorMin, Vec2 anchorMax);
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot) { Assign(pivot_, pivot); }
    Vec2 Position() const { return position_; }
    void SetPosition(Vec2 position) { Assign(position_, position); }
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size) { Assign(size_, size); }

    // Edges relative to the anchor points: offsetMin for left/top, offsetMax
    // for right/bottom (positive is right/down for both).
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);

    // Children outside this element's rectangle are cut off (and cannot be tapped there).
    bool ClipsChildren() const { return clipsChildren_; }
    void SetClipsChildren(bool clips) { Assign(clipsChildren_, clips); }
    // Taps on this element stop here instead of reaching what lies below (pop-up panels).
    bool BlocksTaps() const { return blocksTaps_; }
    void SetBlocksTaps(bool blocks) { Assign(blocksTaps_, blocks); }
    // In a vertical list, the element is as tall as the lines its wrapped
    // text takes at its width (Size().y at least): longer languages and
    // larger text get their room.
    bool GrowsWithText() const { return growsWithText_; }
    void SetGrowsWithText(bool grows) { Assign(growsWithText_, grows); }
    // The height is at the player's text size: a box fixed in height for its
    // text (a button, a row, a bar with its count) grows with the text where
    // it stands; one stretched between two edges keeps its top and bottom
    // offsets at that size, so that it follows neighbours that grow. Across,
    // nothing changes: a grid keeps its columns.
    bool ScalesWithText() const { return scalesWithText_; }
    void SetScalesWithText(bool scales) { Assign(scalesWithText_, scales); }
    // Of a fixed height, the part that holds text: only that part grows with
    // the player's text size (a tile's picture keeps its size, its name
    // grows). 0: the whole height, when the element scales with the text.
    float TextHeight() const { return textHeight_; }
    void SetTextHeight(float height) { Assign(textHeight_, height); }
    // Moves the element down by this much of growth at the player's text
    // size (this times the factor less one): the room that texts above it,
    // in boxes that grow, take more (the main screen's strips under its bar).
    float TextShift() const { return textShift_; }
    void SetTextShift(float shift) { Assign(textShift_, shift); }
    // Its children's texts at the same place in each (the labels of a row
    // of buttons) share one size at a larger text size, as a grid's tiles
    // do: the smallest that one of them needs.
    bool SharesTextSize() const { return sharesTextSize_; }
    void SetSharesTextSize(bool shares) { Assign(sharesTextSize_, shares); }
    // In a list, the element takes the room its siblings leave (at least its
    // own size): a grid above a card that grows with the text gives way.
    bool FillsRest() const { return fillsRest_; }
    void SetFillsRest(bool fills) { Assign(fillsRest_, fills); }
    // Size() as laid out: its height at the player's text size where it
    // scales with the text.
    Vec2 LaidSize() const;

    // Results of the last layout pass (LayoutEngine::Compute). An element that
    // was hidden during the pass keeps its older rectangle and HasRect() false.
    bool HasRect() const { return hasRect_; }
    const Rect& ComputedRect() const { return rect_; }
    const Rect& PixelRect() const { return pixelRect_; }

    // The rectangle this layout gives inside a parent rectangle.
    Rect Place(const Rect& parent) const;

protected:
    bool MovesElements() const override { return true; }

private:
    friend class LayoutWriter;

    Vec2 anchorMin_{0.0f, 0.0f};
    Vec2 anchorMax_{1.0f, 1.0f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 position_{};
    Vec2 size_{};
    bool clipsChildren_ = false;
    bool blocksTaps_ = false;
    bool growsWithText_ = false;
    bool scalesWithText_ = false;
    bool fillsRest_ = false;
    float textHeight_ = 0.0f;
    float textShift_ = 0.0f;
    bool sharesTextSize_ = false;
    bool hasRect_ = false;
    Rect rect_{};
    Rect pixelRect_{};
};

}  // namespace Tarvic::Engine
