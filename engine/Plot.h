#pragma once

#include <string>
#include <vector>

#include "engine/Colour.h"
#include "engine/Widget.h"

namespace Tarvic::Engine {

// A chart drawn inside its element: lines and filled areas on coordinates
// from 0 to 1 across the element (y from the top), so that it scales with
// the layout. The text rendering shows its rows instead, as a short table.
class Plot : public Widget {
public:
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
        bool operator==(const Point&) const = default;
    };
    struct Shape {
        enum class Kind { Line, Area };
        Kind kind = Kind::Line;
        // Line: the points joined; Area: the top edge, x rising, filled down
        // (or up) to `baseline`.
        std::vector<Point> points;
        Colour colour{};
        // Line: its width in reference units.
        float thickness = 2.0f;
        float baseline = 1.0f;
        bool operator==(const Shape&) const = default;
    };

    const std::vector<Shape>& Shapes() const { return shapes_; }
    void SetShapes(std::vector<Shape> shapes) { Assign(shapes_, std::move(shapes)); }
    const std::vector<std::string>& TextRows() const { return rows_; }
    void SetTextRows(std::vector<std::string> rows) { Assign(rows_, std::move(rows)); }

private:
    std::vector<Shape> shapes_;
    std::vector<std::string> rows_;
};

}  // namespace Tarvic::Engine
