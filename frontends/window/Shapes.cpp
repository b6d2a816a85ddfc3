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

void Shapes::Polyline(SDL_Renderer* renderer, const std::vector<SDL_Point>& points, int thickness,
                      SDL_Color colour) {
    if (points.size() < 2)
        return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (thickness <= 1) {
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderDrawLines(renderer, points.data(), static_cast<int>(points.size()));
        return;
    }
    // Each segment a quad across its direction, each joint a square, so that
    // steep and flat parts look equally thick.
    const float half = static_cast<float>(thickness) / 2.0f;
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(points.size() * 12);
    const auto vertex = [&](float x, float y) {
        vertices.push_back(SDL_Vertex{SDL_FPoint{x, y}, colour, SDL_FPoint{0.0f, 0.0f}});
    };
    const auto quad = [&](SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint d) {
        vertex(a.x, a.y), vertex(b.x, b.y), vertex(c.x, c.y);
        vertex(a.x, a.y), vertex(c.x, c.y), vertex(d.x, d.y);
    };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const float x0 = static_cast<float>(points[i].x) + 0.5f;
        const float y0 = static_cast<float>(points[i].y) + 0.5f;
        const float x1 = static_cast<float>(points[i + 1].x) + 0.5f;
        const float y1 = static_cast<float>(points[i + 1].y) + 0.5f;
        const float dx = x1 - x0;
        const float dy = y1 - y0;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length <= 0.0f)
            continue;
        const float nx = -dy / length * half;
        const float ny = dx / length * half;
        quad({x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny});
    }
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const float x = static_cast<float>(points[i].x) + 0.5f;
        const float y = static_cast<float>(points[i].y) + 0.5f;
        quad({x - half, y - half}, {x + half, y - half}, {x + half, y + half},
             {x - half, y + half});
    }
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       nullptr, 0);
}

void Shapes::UnderRuns(const std::vector<SDL_Point>& points, int baseline,
                       std::vector<SDL_Rect>& out) {
    out.clear();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const SDL_Point a = points[i];
        const SDL_Point b = points[i + 1];
        if (b.x <= a.x)
            continue;
        // Columns a.x .. b.x - 1: the last column belongs to the next segment.
        const bool last = i + 2 == points.size();
        for (int x = a.x; x < b.x || (last && x == b.x); ++x) {
            const float t = static_cast<float>(x - a.x) / static_cast<float>(b.x - a.x);
            const int y = static_cast<int>(
                std::lround(static_cast<float>(a.y) + t * static_cast<float>(b.y - a.y)));
            const int top = std::min(y, baseline);
            const int height = std::abs(baseline - y);
            if (height > 0)
                out.push_back(SDL_Rect{x, top, 1, height});
        }
    }
}

void Shapes::FillUnder(SDL_Renderer* renderer, const std::vector<SDL_Point>& points, int baseline,
                       SDL_Color colour) {
    static thread_local std::vector<SDL_Rect> runs;
    UnderRuns(points, baseline, runs);
    if (runs.empty())
        return;
    SDL_SetRenderDrawBlendMode(renderer,
                               colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRects(renderer, runs.data(), static_cast<int>(runs.size()));
}

}  // namespace Tarvic::Frontends::Window
