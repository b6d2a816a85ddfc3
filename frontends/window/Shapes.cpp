#include "frontends/window/Shapes.h"

#include <algorithm>
#include <cmath>

namespace Tarvic::Frontends::Window {

namespace {

int ClampRadius(const SDL_Rect& rect, int radius) {
    return std::clamp(radius, 0, std::min(rect.w, rect.h) / 2);
}

// How far in from the side a row of a rounded rectangle starts: a pixel is
// inside when its centre is within the corner's circle.
int Inset(int row, int height, int radius) {
    int fromEdge = -1;
    if (row < radius)
        fromEdge = row;
    else if (row >= height - radius)
        fromEdge = height - 1 - row;
    if (fromEdge < 0)
        return 0;
    const double r = radius;
    const double dy = r - (fromEdge + 0.5);
    const double inset = r - std::sqrt(std::max(0.0, r * r - dy * dy));
    return std::max(0, static_cast<int>(std::ceil(inset - 0.5)));
}

// Adds a run of one row, joining it to a run just above with the same ends
// (a row has at most two runs, so the last few are where that one would be).
void AddRun(int x, int y, int width, std::vector<SDL_Rect>& out) {
    if (width <= 0)
        return;
    const std::size_t look = std::min<std::size_t>(out.size(), 4);
    for (std::size_t i = out.size(); i > out.size() - look; --i) {
        SDL_Rect& run = out[i - 1];
        if (run.y + run.h == y && run.x == x && run.w == width) {
            ++run.h;
            return;
        }
    }
    out.push_back({x, y, width, 1});
}

void FillWith(SDL_Renderer* renderer, const std::vector<SDL_Rect>& runs, SDL_Color colour) {
    if (runs.empty())
        return;
    // An opaque colour needs no blending, which is the software renderer's fast path.
    SDL_SetRenderDrawBlendMode(renderer,
                               colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRects(renderer, runs.data(), static_cast<int>(runs.size()));
}

}  // namespace

void Shapes::FillRuns(const SDL_Rect& rect, int radius, std::vector<SDL_Rect>& out) {
    out.clear();
    if (rect.w <= 0 || rect.h <= 0)
        return;
    radius = ClampRadius(rect, radius);
    for (int row = 0; row < rect.h; ++row) {
        const int inset = Inset(row, rect.h, radius);
        AddRun(rect.x + inset, rect.y + row, rect.w - 2 * inset, out);
    }
}

void Shapes::StrokeRuns(const SDL_Rect& rect, int radius, int thickness,
                        std::vector<SDL_Rect>& out) {
    out.clear();
    if (rect.w <= 0 || rect.h <= 0 || thickness <= 0)
        return;
    radius = ClampRadius(rect, radius);
    // At most half the shorter side: a thicker outline is the whole shape.
    thickness = std::min(thickness, (std::min(rect.w, rect.h) + 1) / 2);
    const SDL_Rect inner{rect.x + thickness, rect.y + thickness, rect.w - 2 * thickness,
                         rect.h - 2 * thickness};
    const int innerRadius = ClampRadius(inner, std::max(0, radius - thickness));
    for (int row = 0; row < rect.h; ++row) {
        const int y = rect.y + row;
        const int inset = Inset(row, rect.h, radius);
        const int left = rect.x + inset;
        const int right = rect.x + rect.w - inset;
        const int innerRow = y - inner.y;
        if (inner.w <= 0 || inner.h <= 0 || innerRow < 0 || innerRow >= inner.h) {
            AddRun(left, y, right - left, out);
            continue;
        }
        const int innerInset = Inset(innerRow, inner.h, innerRadius);
        const int innerLeft = inner.x + innerInset;
        const int innerRight = inner.x + inner.w - innerInset;
        AddRun(left, y, innerLeft - left, out);
        AddRun(innerRight, y, right - innerRight, out);
    }
}

void Shapes::FillRoundedRect(SDL_Renderer* renderer, const SDL_Rect& rect, int radius,
                             SDL_Color colour) {
    if (colour.a == 0)
        return;
    std::vector<SDL_Rect> runs;
    FillRuns(rect, radius, runs);
    FillWith(renderer, runs, colour);
}

void Shapes::StrokeRoundedRect(SDL_Renderer* renderer, const SDL_Rect& rect, int radius,
                               int thickness, SDL_Color colour) {
    if (colour.a == 0)
        return;
    std::vector<SDL_Rect> runs;
    StrokeRuns(rect, radius, thickness, runs);
    FillWith(renderer, runs, colour);
}

}  // namespace Tarvic::Frontends::Window
