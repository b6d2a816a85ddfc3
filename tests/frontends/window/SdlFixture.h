#pragma once

#include <SDL.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "frontends/window/SdlRuntime.h"
#include "platform/Assets.h"
#include "platform/Services.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Frontends::Window::Testing {

// A drawing surface in memory with SDL's software renderer: what a window
// of that size would show, readable pixel by pixel.
class Canvas {
public:
    Canvas(int width, int height)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)) {
        if (surface_ == nullptr)
            throw std::runtime_error(SDL_GetError());
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (renderer_ == nullptr)
            throw std::runtime_error(SDL_GetError());
    }
    ~Canvas() {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SDL_Renderer* Renderer() const { return renderer_; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }

    SDL_Color At(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        Uint32 pixel = 0;
        std::memcpy(&pixel, row + x * 4, sizeof pixel);
        SDL_Color colour{};
        SDL_GetRGBA(pixel, surface_->format, &colour.r, &colour.g, &colour.b, &colour.a);
        return colour;
    }

    // The spread of the pixels' brightness: a blank picture has none.
    double Variance() const { return VarianceOf(0, 0, Width(), Height()); }
    double VarianceOf(int x0, int y0, int width, int height) const {
        double sum = 0.0;
        double squares = 0.0;
        int count = 0;
        for (int y = y0; y < y0 + height; y += 2) {
            for (int x = x0; x < x0 + width; x += 2) {
                const SDL_Color c = At(x, y);
                const double light = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
                sum += light;
                squares += light * light;
                ++count;
            }
        }
        if (count == 0)
            return 0.0;
        const double mean = sum / count;
        return squares / count - mean * mean;
    }

    // How many pixels of a region are within `tolerance` of a colour.
    int Count(SDL_Color colour, int tolerance = 8) const {
        return CountIn(0, 0, Width(), Height(), colour, tolerance);
    }
    int CountIn(int x0, int y0, int width, int height, SDL_Color colour, int tolerance = 8) const {
        int count = 0;
        for (int y = y0; y < y0 + height; ++y) {
            for (int x = x0; x < x0 + width; ++x) {
                if (Near(At(x, y), colour, tolerance))
                    ++count;
            }
        }
        return count;
    }

    static bool Near(SDL_Color a, SDL_Color b, int tolerance = 8) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_ = nullptr;
};

inline std::string Describe(SDL_Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

// The test environment (fake clock, temporary data directory, captured log)
// with SDL on its offscreen video driver, the game's assets and templates,
// and a scene to draw.
class SdlFixture : public Tarvic::Testing::TestEnvironment {
protected:
    static void SetUpTestSuite() {
        // No display is needed anywhere in these tests.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        KeepGraphicsDriversLoaded();
    }

    // SDL loads and unloads the system's graphics drivers; what they keep
    // until exit is then reported from unknown code. Loaded for good here,
    // their names stay known and the sanitizer build can set them apart.
    static void KeepGraphicsDriversLoaded() {
        for (const char* library :
             {"libEGL.so.1", "libEGL_mesa.so.0", "libGL.so.1", "libGLdispatch.so.0",
              "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libd3d12.so"}) {
            dlopen(library, RTLD_LAZY | RTLD_NODELETE);
        }
    }

    void SetUp() override {
        TestEnvironment::SetUp();
        Engine::Templates::Reset();
        runtime = std::make_unique<SdlRuntime>(false);
    }
    void TearDown() override {
        runtime.reset();
        Engine::Templates::Reset();
        TestEnvironment::TearDown();
    }

    // Builds a template given as text under the scene root.
    Engine::SceneObject& Build(std::string name, std::string json) {
        Engine::Templates::Define(name, std::move(json));
        Engine::SceneObject* root = Engine::Templates::Instantiate(name, scene.Root());
        if (root == nullptr)
            throw std::logic_error("template " + name + " did not build");
        return *root;
    }

    template <typename T>
    T& Part(const Engine::SceneObject& root, std::string_view path) {
        Engine::SceneObject* element = root.FindChild(path);
        T* component = element != nullptr ? element->GetComponent<T>() : nullptr;
        if (component == nullptr)
            throw std::logic_error("no " + std::string(path) + " with that component");
        return *component;
    }

    std::unique_ptr<SdlRuntime> runtime;
    Engine::Scene scene;
};

}  // namespace Tarvic::Frontends::Window::Testing
