#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace Tarvic::Engine {
class Scene;
}

namespace Tarvic::Frontends::Script {

class Driver;

// The scripted driver's picture of the screen:
//   screenshot FILE [WxH]   the scene as a window of that size shows it
//                           (720x1280 unless given), written as a PNG
// Drawn in memory with SDL's software renderer, so no display is needed.
class ScreenshotCommand {
public:
    static constexpr int DefaultWidth = 720;
    static constexpr int DefaultHeight = 1280;

    // Lays the scene out for width x height and writes the PNG; throws a
    // std::exception that says why when it cannot.
    using Draw = std::function<void(Engine::Scene& scene, int width, int height,
                                    const std::filesystem::path& file)>;

    ScreenshotCommand() = delete;

    static void Add(Driver& driver, Draw draw);

    // "360x640" as a width and a height of 1 to 8192; nothing for anything else.
    static std::optional<std::pair<int, int>> ParseSize(std::string_view text);
};

}  // namespace Tarvic::Frontends::Script
