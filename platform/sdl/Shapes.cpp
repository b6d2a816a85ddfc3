/*
 * Draws filled and outlined rounded rectangles through an SDL renderer. Both drawing calls trace
 * the shape as a ring of points, a few per corner, then hand SDL one indexed triangle list. The
 * fill joins the ring to a centre point, while the stroke joins an outer ring to an inner one. No
 * state is kept between calls, but the renderer's blend mode is left changed.
 */
#include "platform/sdl/Shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tarvic::Platform::Sdl {

namespace {

// A quarter turn in radians, the arc of one corner.
constexpr float HalfPi = 1.57079632679f;

// Enough points that a corner looks round at its size, few enough to be cheap.
int CornerSegments(float radius) {
    // One segment per three pixels of radius: 30 gives 10, anything under 12 gives 3, and 48 or
    // more gives 16.
    return std::clamp(static_cast<int>(radius / 3.0f), 3, 16);
}

// The rectangle must have positive sides, since std::clamp needs its upper bound to be no lower
// than zero. The drawing calls reject other sizes first.
float ClampRadius(const SDL_FRect& rect, float radius) {
    return std::clamp(radius, 0.0f, std::min(rect.w, rect.h) / 2.0f);
}

// The outline clockwise from the top-left corner's start, screen coordinates.
void Outline(const SDL_FRect& rect, float radius, int segments, std::vector<SDL_FPoint>& out) {
    out.clear();
    // The order must match the start angles below: top right, bottom right, bottom left, top left.
    // Screen y grows downwards, so a growing angle runs clockwise.
    const SDL_FPoint centres[4] = {{rect.x + rect.w - radius, rect.y + radius},
                                   {rect.x + rect.w - radius, rect.y + rect.h - radius},
                                   {rect.x + radius, rect.y + rect.h - radius},
                                   {rect.x + radius, rect.y + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        // Top-right corner starts pointing up (-90 degrees), going clockwise.
        const float start = -HalfPi + HalfPi * static_cast<float>(corner);
        // Both ends of the arc are included, so a ring has 4 * (segments + 1) points. The straight
        // edges need no points, as they lie between one corner's last point and the next corner's
        // first.
        for (int step = 0; step <= segments; ++step) {
            const float angle =
                start + HalfPi * static_cast<float>(step) / static_cast<float>(segments);
            out.push_back({centres[corner].x + radius * std::cos(angle),
                           centres[corner].y + radius * std::sin(angle)});
        }
    }
}

SDL_Vertex Vertex(SDL_FPoint point, SDL_Color colour) {
    return SDL_Vertex{point, colour, SDL_FPoint{0.0f, 0.0f}};
}

}  // namespace

void Shapes::FillRoundedRect(SDL_Renderer* renderer, const SDL_FRect& rect, float radius,
                             SDL_Color colour) {
    if (rect.w <= 0.0f || rect.h <= 0.0f || colour.a == 0)
        return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    radius = ClampRadius(rect, radius);
    // Less than a pixel of rounding would not show, so a plain rectangle does. A 1 pixel wide bar
    // always lands here, its radius being at most 0.5.
    if (radius < 1.0f) {
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderFillRectF(renderer, &rect);
        return;
    }
    std::vector<SDL_FPoint> outline;
    Outline(rect, radius, CornerSegments(radius), outline);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(outline.size() + 1);
    // Vertex 0 is the centre. The shape is convex, so a fan from there covers it without overlaps,
    // which would show in a translucent colour.
    vertices.push_back(Vertex({rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f}, colour));
    for (const SDL_FPoint& point : outline)
        vertices.push_back(Vertex(point, colour));
    std::vector<int> indices;
    indices.reserve(outline.size() * 3);
    const int count = static_cast<int>(outline.size());
    // The modulo closes the fan. With 16 outline points the last triangle is 0, 16, 1.
    for (int i = 0; i < count; ++i) {
        indices.push_back(0);
        indices.push_back(1 + i);
        indices.push_back(1 + (i + 1) % count);
    }
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

void Shapes::StrokeRoundedRect(SDL_Renderer* renderer, const SDL_FRect& rect, float radius,
                               float thickness, SDL_Color colour) {
    if (rect.w <= 0.0f || rect.h <= 0.0f || thickness <= 0.0f || colour.a == 0)
        return;
    // Keeps the inner rectangle from turning inside out. For a 100 by 20 rectangle a thickness of
    // 15 becomes 10, and the inner height is 0.
    thickness = std::min(thickness, std::min(rect.w, rect.h) / 2.0f);
    radius = ClampRadius(rect, radius);
    const SDL_FRect inner{rect.x + thickness, rect.y + thickness, rect.w - 2.0f * thickness,
                          rect.h - 2.0f * thickness};
    // While the radius exceeds the thickness, both arcs share their centres and the border is
    // equally wide around the bend. Otherwise the inner corner is square, and its points coincide.
    const float innerRadius = std::max(0.0f, radius - thickness);
    // Both outlines get the same number of points so that they pair up.
    const int segments = CornerSegments(std::max(radius, 3.0f));
    std::vector<SDL_FPoint> outer;
    std::vector<SDL_FPoint> innerPoints;
    Outline(rect, radius, segments, outer);
    Outline(inner, innerRadius, segments, innerPoints);

    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(outer.size() * 2);
    // Outer and inner points alternate, so pair i sits at vertices 2i and 2i + 1.
    for (std::size_t i = 0; i < outer.size(); ++i) {
        vertices.push_back(Vertex(outer[i], colour));
        vertices.push_back(Vertex(innerPoints[i], colour));
    }
    std::vector<int> indices;
    const int count = static_cast<int>(outer.size());
    indices.reserve(outer.size() * 6);
    for (int i = 0; i < count; ++i) {
        const int next = (i + 1) % count;
        const int a = 2 * i;
        const int b = 2 * i + 1;
        const int c = 2 * next;
        const int d = 2 * next + 1;
        // Two triangles fill the quad between neighbouring pairs. With 16 pairs the last quad uses
        // 30, 31, 0 and 1, which closes the ring.
        indices.insert(indices.end(), {a, c, b, b, c, d});
    }
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

}  // namespace Tarvic::Platform::Sdl
