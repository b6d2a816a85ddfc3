#include "engine/Layout.h"

#include "engine/TextScale.h"

namespace Tarvic::Engine {

namespace {

struct Span {
    float start;
    float length;
};

// With a parent from 0 to 720, anchors 0 and 1, pivot 0.5, position 0 and size -40, the length is
// 680 and the pivot lands at 360, so the start is 360 - 340 = 20.
Span PlaceAxis(float parentStart, float parentLength, float anchorMin, float anchorMax, float pivot,
               float position, float size) {
    const float low = parentStart + anchorMin * parentLength;
    const float high = parentStart + anchorMax * parentLength;
    const float length = (high - low) + size;
    const float pivotAt = low + (high - low) * pivot + position;
    return {pivotAt - length * pivot, length};
}

}  // namespace

void Layout::SetAnchors(Vec2 anchorMin, Vec2 anchorMax) {
    Assign(anchorMin_, anchorMin);
    Assign(anchorMax_, anchorMax);
}

Vec2 Layout::OffsetMin() const {
    return {position_.x - size_.x * pivot_.x, position_.y - size_.y * pivot_.y};
}

Vec2 Layout::OffsetMax() const {
    return {position_.x + size_.x * (1.0f - pivot_.x), position_.y + size_.y * (1.0f - pivot_.y)};
}

// Solves the offset getters for size and position using the current pivot. Set the pivot first:
// changing it afterwards moves the edges unless the size is zero.
void Layout::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
    const Vec2 size{offsetMax.x - offsetMin.x, offsetMax.y - offsetMin.y};
    SetSize(size);
    SetPosition({offsetMin.x + size.x * pivot_.x, offsetMin.y + size.y * pivot_.y});
}

Vec2 Layout::LaidSize() const {
    if (textHeight_ > 0.0f)
        return {size_.x, size_.y + textHeight_ * (TextScale::Factor() - 1.0f)};
    return {size_.x, scalesWithText_ ? size_.y * TextScale::Factor() : size_.y};
}

Rect Layout::Place(const Rect& parent) const {
    // A fixed height grows where it stands; a box between two edges keeps
    // its edges' distances at the text's size, so that it follows neighbours
    // that grow.
    const float factor = scalesWithText_ ? TextScale::Factor() : 1.0f;
    const bool between = anchorMin_.y != anchorMax_.y;
    const Span x = PlaceAxis(parent.x, parent.width, anchorMin_.x, anchorMax_.x, pivot_.x,
                             position_.x, size_.x);
    const float shift = textShift_ * (TextScale::Factor() - 1.0f);
    const Span y = PlaceAxis(parent.y, parent.height, anchorMin_.y, anchorMax_.y, pivot_.y,
                             (between ? position_.y * factor : position_.y) + shift,
                             between ? size_.y * factor : LaidSize().y);
    return {x.start, y.start, x.length, y.length};
}

}  // namespace Tarvic::Engine
