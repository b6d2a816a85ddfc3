#pragma once

#include <filesystem>

struct SDL_Renderer;

namespace Tarvic::Engine {
class Scene;
}

namespace Tarvic::Frontends::Window {

// Lays the scene out for a width x height output and writes a PNG of what a
// window of that size shows. Draws in memory with SDL's software renderer, so
// no display is needed. Throws SdlError when it cannot draw or write.
void RenderToPng(Engine::Scene& scene, int width, int height, const std::filesystem::path& file);

// Writes what the renderer has drawn (before it is presented) as a PNG.
// Throws SdlError.
void SavePng(SDL_Renderer* renderer, const std::filesystem::path& file);

}  // namespace Tarvic::Frontends::Window
