// Rounded rectangles as runs of whole pixels: inside their rectangle, round at
// the corners, every pixel at most once (a see-through colour blends evenly),
// and an outline that is exactly the shape less the shape inside it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frontends/window/Shapes.h"
#include "tests/frontends/window/SdlFixture.h"

namespace Tarvic::Frontends::Window {
namespace {

// Which pixels of a 200 x 200 grid a list of runs covers, and how often.
class Coverage {
public:
    // Adds one for each run that covers a pixel, so an overlap shows as 2 or more. A run without
    // width or height adds nothing.
    explicit Coverage(const std::vector<SDL_Rect>& runs) : counts_(Side * Side, 0) {
        for (const SDL_Rect& run : runs) {
            for (int y = run.y; y < run.y + run.h; ++y) {
                for (int x = run.x; x < run.x + run.w; ++x) {
                    // Both coordinates are tested before indexing, because the flat index alone
                    // would hide an error: (-1, 1) would land on 199, the last pixel of row 0.
                    if (x < 0 || y < 0 || x >= Side || y >= Side)
                        ++outside_;
                    else
                        ++counts_[static_cast<std::size_t>(y * Side + x)];
                }
            }
        }
    }
    // Every rectangle in Cases must fit in this grid; the furthest edge now is at 153.
    static constexpr int Side = 200;

    // Has no range check: x and y must lie within 0 to 199.
    int At(int x, int y) const { return counts_[static_cast<std::size_t>(y * Side + x)]; }
    int Outside() const { return outside_; }
    // Counts covered pixels, not the sum of the counts, so an overlap does not enlarge the area.
    int Total() const {
        int total = 0;
        for (int count : counts_)
            total += count > 0 ? 1 : 0;
        return total;
    }
    // Gives 0 when nothing is covered, so expecting exactly 1 also proves that something was
    // drawn.
    int MostAtOnePixel() const {
        int most = 0;
        for (int count : counts_)
            most = std::max(most, count);
        return most;
    }

private:
    std::vector<int> counts_;
    int outside_ = 0;
};

// Radius and thickness are as requested and may be more than the rectangle can hold; the tests
// work out the limited values themselves.
struct ShapeCase {
    SDL_Rect rect;
    int radius;
    int thickness;
};

// Besides ordinary shapes these hold the extremes: square corners, a radius far beyond the
// rectangle, a single pixel, and a strip two pixels high whose outline leaves no inside.
const ShapeCase Cases[] = {
    {{10, 10, 100, 60}, 0, 1}, {{10, 10, 100, 60}, 12, 3}, {{5, 7, 31, 17}, 8, 2},
    {{0, 0, 50, 50}, 500, 4},  {{20, 30, 9, 9}, 4, 4},     {{3, 3, 150, 120}, 40, 12},
    {{50, 50, 1, 1}, 3, 1},    {{10, 10, 60, 2}, 6, 1},
};

std::string Describe(const ShapeCase& shape) {
    return std::to_string(shape.rect.x) + "," + std::to_string(shape.rect.y) + " " +
           std::to_string(shape.rect.w) + "x" + std::to_string(shape.rect.h) + " radius " +
           std::to_string(shape.radius) + " thickness " + std::to_string(shape.thickness);
}

TEST(ShapesTest, AFilledShapeIsRoundInsideItsRectangleWithEveryPixelOnce) {
    for (const ShapeCase& shape : Cases) {
        SCOPED_TRACE(Describe(shape));
        std::vector<SDL_Rect> runs;
        Shapes::FillRuns(shape.rect, shape.radius, runs);
        const Coverage coverage(runs);
        const SDL_Rect& r = shape.rect;
        EXPECT_EQ(coverage.Outside(), 0);
        EXPECT_EQ(coverage.MostAtOnePixel(), 1);
        // Outside() notices only what leaves the grid; this catches a run that leaves the shape's
        // own rectangle.
        for (const SDL_Rect& run : runs) {
            EXPECT_GE(run.x, r.x);
            EXPECT_GE(run.y, r.y);
            EXPECT_LE(run.x + run.w, r.x + r.w);
            EXPECT_LE(run.y + run.h, r.y + r.h);
        }
        // The middle row and column are whole; the shape is mirrored both ways.
        for (int x = r.x; x < r.x + r.w; ++x)
            EXPECT_EQ(coverage.At(x, r.y + r.h / 2), 1) << x;
        for (int y = r.y; y < r.y + r.h; ++y)
            EXPECT_EQ(coverage.At(r.x + r.w / 2, y), 1) << y;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                // Mirrored columns add up to 2 * x + w - 1: with x 10 and w 100, column 10 pairs
                // with 109.
                ASSERT_EQ(coverage.At(x, y), coverage.At(2 * r.x + r.w - 1 - x, y))
                    << x << "," << y;
                ASSERT_EQ(coverage.At(x, y), coverage.At(x, 2 * r.y + r.h - 1 - y))
                    << x << "," << y;
            }
        }
        // The radius is limited to half the shorter side, rounded down: 500 on 50 x 50 becomes 25,
        // and 3 on a single pixel becomes 0.
        const int radius = std::min(shape.radius, std::min(r.w, r.h) / 2);
        // A radius of 1 goes through neither branch, so only the general checks apply to it.
        if (radius == 0) {
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_EQ(coverage.Total(), r.w * r.h);
        } else if (radius >= 2) {
            EXPECT_EQ(coverage.At(r.x, r.y), 0) << "the corner is cut";
            // About a rectangle less four corners of a square minus a quarter circle.
            const double expected = r.w * r.h - (4.0 - M_PI) * radius * radius;
            // For 100 x 60 with radius 12 the area is about 5876, and the count may differ by 24.
            // The slack grows with the radius, as the error of whole pixels lies along the arcs.
            EXPECT_NEAR(coverage.Total(), expected, 2.0 * radius);
        }
        // Straight stretches come as one run, not one per row.
        EXPECT_LE(runs.size(), static_cast<std::size_t>(2 * radius + 1));
    }
}

TEST(ShapesTest, AnOutlineIsTheShapeLessTheShapeInsideIt) {
    for (const ShapeCase& shape : Cases) {
        SCOPED_TRACE(Describe(shape));
        std::vector<SDL_Rect> stroke;
        Shapes::StrokeRuns(shape.rect, shape.radius, shape.thickness, stroke);
        std::vector<SDL_Rect> outer;
        Shapes::FillRuns(shape.rect, shape.radius, outer);
        const SDL_Rect& r = shape.rect;
        // Half the shorter side is rounded up so that a thick line can close an odd side
        // completely. For the single pixel t is 1 and the inner size becomes -1 x -1, which must
        // cover nothing.
        const int t = std::min(shape.thickness, (std::min(r.w, r.h) + 1) / 2);
        const int radius = std::min(shape.radius, std::min(r.w, r.h) / 2);
        std::vector<SDL_Rect> inner;
        // Taking t off the radius keeps both arcs around the same centre: 100 x 60 with radius 12
        // and thickness 3 leaves 94 x 54 with radius 9. It stops at 0, where the inside has square
        // corners.
        Shapes::FillRuns({r.x + t, r.y + t, r.w - 2 * t, r.h - 2 * t}, std::max(0, radius - t),
                         inner);
        const Coverage line(stroke);
        const Coverage all(outer);
        const Coverage hole(inner);
        EXPECT_EQ(line.MostAtOnePixel(), 1);
        // Goes over the whole grid, not just the rectangle, so stray pixels around the shape fail
        // too.
        for (int y = 0; y < Coverage::Side; ++y) {
            for (int x = 0; x < Coverage::Side; ++x)
                ASSERT_EQ(line.At(x, y), all.At(x, y) - hole.At(x, y)) << x << "," << y;
        }
    }
}

class ShapesDrawingTest : public Testing::SdlFixture {};

TEST_F(ShapesDrawingTest, ASeeThroughShapeBlendsEvenly) {
    Testing::Canvas canvas(120, 120);
    SDL_SetRenderDrawColor(canvas.Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(canvas.Renderer());
    // White at alpha 128 over black gives about 128. A pixel blended twice would reach about 192,
    // which the count of light pixels below would catch, as it takes in everything from 155 up.
    const SDL_Color half{255, 255, 255, 128};
    Shapes::FillRoundedRect(canvas.Renderer(), {10, 10, 100, 60}, 20, half);
    Shapes::StrokeRoundedRect(canvas.Renderer(), {10, 80, 100, 30}, 10, 5, half);
    // SDL may still hold the drawing commands in a queue; they have to reach the surface before
    // At() reads its memory.
    SDL_RenderFlush(canvas.Renderer());
    const SDL_Color inside = canvas.At(60, 40);
    EXPECT_NEAR(inside.r, 128, 2) << Testing::Describe(inside);
    // Nothing drawn twice: no pixel of either shape is lighter than the middle.
    EXPECT_EQ(canvas.CountIn(0, 0, 120, 120, {255, 255, 255, 255}, 100), 0);
    // The filled shape covers about 5657 pixels, 6000 less its corners, so the limit leaves room
    // for rounding.
    EXPECT_GT(canvas.CountIn(10, 10, 100, 60, inside, 2), 5000);
    EXPECT_TRUE(Testing::Canvas::Near(canvas.At(11, 11), {0, 0, 0, 255})) << "a round corner";
    // The left side of the outline spans x 10 to 14, and y 95 is clear of its rounded corners.
    EXPECT_TRUE(Testing::Canvas::Near(canvas.At(12, 95), inside, 2)) << "the outline's side";
    EXPECT_TRUE(Testing::Canvas::Near(canvas.At(60, 95), {0, 0, 0, 255})) << "the outline's inside";
}

}  // namespace
}  // namespace Tarvic::Frontends::Window
