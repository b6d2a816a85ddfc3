#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

struct _TTF_Font;

namespace Tarvic::Frontends::Window {

// The game's typeface (DejaVu Sans, regular and bold) opened at each pixel
// size asked for. Sizes are whole pixels of the output, so text is rasterised
// at the size it is shown: sharp at any window scale.
class FontCache {
public:
    static constexpr int MinPixelSize = 4;
    static constexpr int MaxPixelSize = 512;

    // Directories searched in order for DejaVuSans.ttf and DejaVuSans-Bold.ttf.
    explicit FontCache(std::vector<std::filesystem::path> directories = DefaultDirectories());
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // $TARVIC_FONTS (when set), then where Debian's fonts-dejavu-core puts them.
    static std::vector<std::filesystem::path> DefaultDirectories();

    // The face at that size (clamped to the limits above); nullptr when no font
    // file was found (one error line names the directories searched).
    _TTF_Font* Get(bool bold, int pixelSize);
    bool HasFont() const { return regular_.has_value(); }
    const std::optional<std::filesystem::path>& RegularFile() const { return regular_; }
    const std::optional<std::filesystem::path>& BoldFile() const { return bold_; }

    // Width and height of one line at that size; (0, 0) without a font.
    std::pair<int, int> Measure(std::string_view text, bool bold, int pixelSize);

private:
    struct Closer {
        void operator()(_TTF_Font* font) const;
    };

    std::optional<std::filesystem::path> regular_;
    std::optional<std::filesystem::path> bold_;
    std::map<std::pair<bool, int>, std::unique_ptr<_TTF_Font, Closer>> fonts_;
};

}  // namespace Tarvic::Frontends::Window
