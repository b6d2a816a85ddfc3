#pragma once

#include <filesystem>

namespace Tarvic::Engine {
class Scene;
}

namespace Tarvic::Frontends::Script {

// The screenshot command's drawing, by the window's renderer in this process.
class WindowScreenshot {
public:
    WindowScreenshot() = delete;

    // Throws std::runtime_error with the reason when it cannot draw or write.
    static void Draw(Engine::Scene& scene, int width, int height,
                     const std::filesystem::path& file);
};

}  // namespace Tarvic::Frontends::Script
