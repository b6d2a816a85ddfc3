#include "frontends/script/WindowScreenshot.h"

#include "frontends/window/Screenshot.h"

namespace Tarvic::Frontends::Script {

void WindowScreenshot::Draw(Engine::Scene& scene, int width, int height,
                            const std::filesystem::path& file) {
    // SdlError is a std::runtime_error: its message goes to the script as it is.
    Window::RenderToPng(scene, width, height, file);
}

}  // namespace Tarvic::Frontends::Script
