#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvic::Platform {

// A picture named by its asset path. `file` is empty when no picture exists at
// that path and a placeholder is drawn instead.
struct Picture {
    std::string assetPath;
    std::filesystem::path file;
    bool IsPlaceholder() const { return file.empty(); }
    bool operator==(const Picture&) const = default;
};

// Finds text and picture assets by their extension-less asset paths
// ("Localization/en_us", "Sprites/GameElements/Resource/wood") under the roots.
class Assets {
public:
    explicit Assets(std::vector<std::filesystem::path> roots);

    // $TARVIC_ASSETS when set; then, for a program of the build tree, the
    // source tree's assets; then the assets installed beside the program, and
    // those of the configured install prefix.
    static std::vector<std::filesystem::path> DefaultRoots();

    // Empty text and one error line when missing.
    std::string LoadText(std::string_view assetPath) const;
    // A placeholder picture and one error line when missing.
    Picture LoadPicture(std::string_view assetPath) const;

    std::optional<std::filesystem::path> Resolve(std::string_view assetPath,
                                                 const std::vector<std::string>& extensions) const;
    const std::vector<std::filesystem::path>& Roots() const { return roots_; }

private:
    std::vector<std::filesystem::path> roots_;
};

}  // namespace Tarvic::Platform
