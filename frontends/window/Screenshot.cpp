/*
 * Produces PNG files from a scene or from a live renderer. Both ways end with an ARGB surface in
 * memory that WritePng stores: RenderToPng has a software renderer draw into it, while SavePng
 * copies the pixels of a renderer the caller already runs. Failures of SDL or of the file system's
 * checks and rename are thrown as SdlError.
 */
#include "frontends/window/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <string>
#include <system_error>

#include "frontends/window/SceneRenderer.h"
#include "frontends/window/SdlError.h"
#include "frontends/window/SdlRuntime.h"

namespace Tarvic::Frontends::Window {

namespace {

// Bounds the memory RenderToPng asks for: at 4 bytes a pixel, 8192 x 8192 takes 256 MiB.
constexpr int MaxSide = 8192;

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct RendererFree {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Written beside the file and then moved over it, so that a failed write
// leaves an older picture of that name whole.
void WritePng(SDL_Surface* surface, const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code code;
    if (std::filesystem::is_directory(file, code))
        throw SdlError("cannot write " + name + ": it is a directory");
    // A bare name such as shot.png has no parent path, so the current directory is checked.
    const std::filesystem::path directory =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::is_directory(directory, code))
        throw SdlError("cannot write " + name + ": no directory " + directory.string());
    // shot.png is written as shot.png.part in the same directory, so the rename stays within one
    // directory.
    std::filesystem::path part = file;
    part += ".part";
    if (IMG_SavePNG(surface, part.string().c_str()) != 0) {
        const std::string reason = IMG_GetError();
        std::filesystem::remove(part, code);
        throw SdlError("cannot write " + name + ": " + reason);
    }
    std::filesystem::rename(part, file, code);
    if (code) {
        // The message is taken first because remove overwrites code.
        const std::string reason = code.message();
        std::filesystem::remove(part, code);
        throw SdlError("cannot write " + name + ": " + reason);
    }
}

}  // namespace

void RenderToPng(Engine::Scene& scene, int width, int height, const std::filesystem::path& file) {
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        throw SdlError("a screenshot is 1 to " + std::to_string(MaxSide) + " pixels a side, not " +
                       std::to_string(width) + "x" + std::to_string(height));
    // Declared first so that it is destroyed last, after the surface is freed.
    SdlRuntime runtime(false);
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface)
        throw SdlError::Last("screenshot surface");
    {
        // The renderer draws straight into the surface's pixels, so it lives in an inner block and
        // is gone before the surface is written or freed.
        std::unique_ptr<SDL_Renderer, RendererFree> renderer(
            SDL_CreateSoftwareRenderer(surface.get()));
        if (!renderer)
            throw SdlError::Last("screenshot renderer");
        // Declared after the renderer, so its cached textures are destroyed while the renderer
        // still exists.
        SceneRenderer drawing(renderer.get());
        drawing.Draw(scene, width, height);
        // Carries out drawing SDL may still hold queued, so the pixels are complete.
        SDL_RenderPresent(renderer.get());
    }
    WritePng(surface.get(), file);
}

void SavePng(SDL_Renderer* renderer, const std::filesystem::path& file) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0)
        throw SdlError::Last("screenshot size");
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface)
        throw SdlError::Last("screenshot surface");
    // The pitch tells SDL the length of a surface row in bytes; the format must match the
    // surface's.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                             surface->pitch) != 0)
        throw SdlError::Last("screenshot pixels");
    WritePng(surface.get(), file);
}

}  // namespace Tarvic::Frontends::Window
