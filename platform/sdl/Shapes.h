#pragma once

#include <SDL.h>

namespace Tarvic::Platform::Sdl {

// Flat shapes for panels, bars, borders and the focus ring, drawn as
// triangles so that rounded corners cost one call.
class Shapes {
public:
    // A rectangle with its corners rounded by `radius` pixels (kept within
    // half the shorter side); 0 draws a plain rectangle.
    static void FillRoundedRect(SDL_Renderer* renderer, const SDL_FRect& rect, float radius,
                                SDL_Color colour);
    // The outline of the same shape, `thickness` pixels wide, inside the rectangle.
    static void StrokeRoundedRect(SDL_Renderer* renderer, const SDL_FRect& rect, float radius,
                                  float thickness, SDL_Color colour);
};

}  // namespace Tarvic::Platform::Sdl
