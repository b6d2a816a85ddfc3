#pragma once

#include <filesystem>
#include <vector>

namespace Tarvic::Engine {
class Scene;
}

namespace Tarvic::Frontends::Script {

// The window's drawing as a module the driver loads at its first screenshot,
// so that tarvic-cli itself links no window library. The module leaves the
// game's symbols to the program that loads it (which exports them): it
// draws the program's own scene, with the program's assets and settings.
class ScreenshotModule {
public:
    // The name of the function the module exports (see ScreenshotModuleEntry).
    static constexpr const char* EntryName = "TarvicDrawScreenshot";
    // int entry(Scene*, width, height, file, error buffer, its size): 0 when
    // the picture was written, else the reason in the buffer.
    using Entry = int (*)(Engine::Scene* scene, int width, int height, const char* file,
                          char* error, unsigned long errorSize);

    // The first of `places` that loads is the module.
    explicit ScreenshotModule(std::vector<std::filesystem::path> places);
    ~ScreenshotModule();
    ScreenshotModule(const ScreenshotModule&) = delete;
    ScreenshotModule& operator=(const ScreenshotModule&) = delete;

    // Loads the module on first use; throws std::runtime_error with the
    // reason when it cannot load or cannot draw.
    void Draw(Engine::Scene& scene, int width, int height, const std::filesystem::path& file);

private:
    void Load();

    std::vector<std::filesystem::path> places_;
    void* handle_ = nullptr;
    Entry entry_ = nullptr;
};

}  // namespace Tarvic::Frontends::Script
