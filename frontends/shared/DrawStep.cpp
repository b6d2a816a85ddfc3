#include "frontends/shared/DrawStep.h"

#include <algorithm>
#include <cmath>

namespace Tarvic::Frontends::Shared {

PixelRect PixelRect::Intersect(const PixelRect& other) const {
    const int left = std::max(x, other.x);
    const int top = std::max(y, other.y);
    const int right = std::min(Right(), other.Right());
    const int bottom = std::min(Bottom(), other.Bottom());
    // Rectangles that only touch share no pixel: 0 to 10 and 10 to 20 give an empty one.
    if (right <= left || bottom <= top)
        return {x, y, 0, 0};
    return {left, top, right - left, bottom - top};
}

PixelRect PixelRect::Snap(const Engine::Rect& rect) {
    const int left = static_cast<int>(std::lround(rect.x));
    const int top = static_cast<int>(std::lround(rect.y));
    // Rounds the far edge, not the width: 10.6 to 15.2 becomes 11 to 15.
    const int right = static_cast<int>(std::lround(rect.x + rect.width));
    const int bottom = static_cast<int>(std::lround(rect.y + rect.height));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

PixelRect PixelRect::Cover(const Engine::Rect& rect) {
    // The same 10.6 to 15.2 becomes 10 to 16 here.
    PixelRect cover{static_cast<int>(std::floor(rect.x)), static_cast<int>(std::floor(rect.y)), 0,
                    0};
    cover.w = static_cast<int>(std::ceil(rect.x + rect.width)) - cover.x;
    cover.h = static_cast<int>(std::ceil(rect.y + rect.height)) - cover.y;
    return cover;
}

PixelRect DrawStep::Bounds() const {
    if (kind != Kind::Line)
        return rect;
    const int left = std::min(rect.x, rect.w);
    const int top = std::min(rect.y, rect.h);
    // Both ends are painted, hence the + 1: from 25 to 74 is 50 pixels.
    return {left, top, std::max(rect.x, rect.w) - left + 1, std::max(rect.y, rect.h) - top + 1};
}

PixelRect DrawStep::Painted() const {
    const PixelRect bounds = Bounds();
    return clipped ? bounds.Intersect(clip) : bounds;
}

bool DrawStep::Opaque() const {
    // Rounded corners let the background through, so only square fills count.
    return (kind == Kind::Fill && radius == 0 && colour.a == 255) ||
           (kind == Kind::Picture && !blend);
}

bool DrawStep::operator==(const DrawStep& other) const {
    return kind == other.kind && rect == other.rect && source == other.source &&
           colour == other.colour && radius == other.radius && thickness == other.thickness &&
           width == other.width && height == other.height && bold == other.bold &&
           align == other.align && blend == other.blend && clipped == other.clipped &&
           (!clipped || clip == other.clip) && content == other.content &&
           baseline == other.baseline && points == other.points;
}

}  // namespace Tarvic::Frontends::Shared
