#pragma once

#include <SDL.h>

#include <vector>

namespace Tarvic::Frontends::Window {

// Flat shapes for panels, bars, borders and the focus ring, on whole pixels.
// A rounded rectangle is cut into horizontal runs of pixels (one rectangle
// for the straight middle, one per row of the corners), so that even SDL's
// software renderer fills it at the speed of plain rectangles, and no pixel
// is covered twice: a see-through colour blends evenly.
class Shapes {
public:
    // A rectangle with its corners rounded by `radius` pixels (kept within
    // half the shorter side); 0 draws a plain rectangle.
    static void FillRoundedRect(SDL_Renderer* renderer, const SDL_Rect& rect, int radius,
                                SDL_Color colour);
    // The outline of the same shape, `thickness` pixels wide, inside the rectangle.
    static void StrokeRoundedRect(SDL_Renderer* renderer, const SDL_Rect& rect, int radius,
                                  int thickness, SDL_Color colour);

    // Points joined by segments `thickness` pixels wide (opaque colours: the
    // joints are covered twice).
    static void Polyline(SDL_Renderer* renderer, const std::vector<SDL_Point>& points,
                         int thickness, SDL_Color colour);
    // The area between a line of points (x rising) and the row `baseline`,
    // one column of pixels at a time, each pixel covered once.
    static void FillUnder(SDL_Renderer* renderer, const std::vector<SDL_Point>& points,
                          int baseline, SDL_Color colour);
    static void UnderRuns(const std::vector<SDL_Point>& points, int baseline,
                          std::vector<SDL_Rect>& out);

    // The runs themselves (tests): what the two above fill.
    static void FillRuns(const SDL_Rect& rect, int radius, std::vector<SDL_Rect>& out);
    static void StrokeRuns(const SDL_Rect& rect, int radius, int thickness,
                           std::vector<SDL_Rect>& out);
};

}  // namespace Tarvic::Frontends::Window
