#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Colour.h"
#include "engine/Geometry.h"
#include "engine/TextLabel.h"

namespace Tarvic::Engine {
class SceneObject;
}

namespace Tarvic::Frontends::Shared {

// A rectangle of whole output pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    int Right() const { return x + w; }
    int Bottom() const { return y + h; }
    bool Empty() const { return w <= 0 || h <= 0; }
    bool Contains(const PixelRect& inner) const {
        return x <= inner.x && y <= inner.y && Right() >= inner.Right() &&
               Bottom() >= inner.Bottom();
    }
    // The pixels both cover; empty (at this one's corner) when none.
    PixelRect Intersect(const PixelRect& other) const;
    bool operator==(const PixelRect&) const = default;

    // The whole pixels a rectangle covers: each edge to the nearest pixel
    // boundary, so that neighbours that touch still touch.
    static PixelRect Snap(const Engine::Rect& rect);
    // Every pixel the rectangle touches (edges outwards): for clips.
    static PixelRect Cover(const Engine::Rect& rect);
};

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// One step of a drawing, on whole output pixels, in terms any back end can
// play: shapes by colour, pictures by file, text by its content and size.
struct DrawStep {
    enum class Kind : std::uint8_t { Fill, Stroke, Picture, Text, Line, Polyline, Area };
    Kind kind = Kind::Fill;
    // Fill, Stroke, Picture, Text: where; Line: from (x, y) to (w, h);
    // Polyline, Area: the box around all they paint.
    PixelRect rect{};
    // Polyline: the points joined, `thickness` wide; Area: its top edge (x
    // rising), filled down or up to the row `baseline`.
    std::vector<PixelPoint> points;
    int baseline = 0;
    // Picture: the part of it shown, in the pixels the back end rasterised it
    // at (a bar's picture shows its left part).
    PixelRect source{};
    // Fill, Stroke, Line, Polyline, Area: the colour; Picture: its tint (multiplied in);
    // Text: the text's colour.
    Engine::Colour colour{};
    int radius = 0;
    int thickness = 0;
    // Picture: the file; Text: the text.
    std::string content;
    // Picture: the size it is rasterised at (that of its whole element);
    // Text: the wrap width (0: one line) and the pixel size.
    int width = 0;
    int height = 0;
    bool bold = false;
    Engine::TextAlign align = Engine::TextAlign::Left;
    // Picture: blended over what is below; else its pixels replace it.
    bool blend = true;
    // Cut to `clip`; only when the step reaches beyond it.
    bool clipped = false;
    PixelRect clip{};
    // The element drawn (none for the screen and the focus ring), and for a
    // text its label: for checks of what a player sees, never compared.
    const Engine::SceneObject* element = nullptr;
    const Engine::TextLabel* label = nullptr;

    int PixelSize() const { return height; }
    int WrapWidth() const { return width; }

    // The pixels the step may touch, before its clip.
    PixelRect Bounds() const;
    // ... and after it.
    PixelRect Painted() const;
    // Every pixel of its painted rectangle ends up exactly the step's own.
    bool Opaque() const;

    bool operator==(const DrawStep& other) const;
};

}  // namespace Tarvic::Frontends::Shared
