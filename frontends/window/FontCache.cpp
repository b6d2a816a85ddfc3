#include "frontends/window/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/Log.h"

namespace Tarvic::Frontends::Window {

namespace {

constexpr const char* RegularName = "DejaVuSans.ttf";
constexpr const char* BoldName = "DejaVuSans-Bold.ttf";

// The first directory holding the file wins; subdirectories are not searched. The error code keeps
// an unreadable directory from throwing, so it counts as a miss.
std::optional<std::filesystem::path> FindFile(const std::vector<std::filesystem::path>& directories,
                                              const char* name) {
    for (const auto& directory : directories) {
        std::error_code code;
        const auto candidate = directory / name;
        if (std::filesystem::is_regular_file(candidate, code))
            return candidate;
    }
    return std::nullopt;
}

}  // namespace

// SDL_ttf must still be initialised here, so the cache has to go before TTF_Quit.
void FontCache::Closer::operator()(_TTF_Font* font) const {
    TTF_CloseFont(font);
}

FontCache::FontCache(std::vector<std::filesystem::path> directories)
    : regular_(FindFile(directories, RegularName)), bold_(FindFile(directories, BoldName)) {
    // Only the regular face is required: a missing bold file is not reported, as Get can embolden
    // the regular one.
    if (!regular_) {
        std::string searched;
        for (const auto& directory : directories)
            searched += (searched.empty() ? "" : ", ") + directory.string();
        Platform::Log::Error(std::string("window: no ") + RegularName + " in " + searched +
                             "; texts are not drawn");
    }
}

FontCache::~FontCache() = default;

std::vector<std::filesystem::path> FontCache::DefaultDirectories() {
    std::vector<std::filesystem::path> directories;
    if (const char* fonts = std::getenv("TARVIC_FONTS"); fonts != nullptr && *fonts != '\0')
        directories.emplace_back(fonts);
    directories.emplace_back("/usr/share/fonts/truetype/dejavu");
    directories.emplace_back("/usr/share/fonts/dejavu");
    directories.emplace_back("/usr/local/share/fonts");
    return directories;
}

_TTF_Font* FontCache::Get(bool bold, int pixelSize) {
    if (!regular_)
        return nullptr;
    pixelSize = std::clamp(pixelSize, MinPixelSize, MaxPixelSize);
    // The key is made after clamping, so requests for 600 and 512 share one face. It holds the
    // weight asked for, which keeps an emboldened regular face apart from the plain one.
    const auto key = std::make_pair(bold, pixelSize);
    if (auto found = fonts_.find(key); found != fonts_.end())
        return found->second.get();

    const bool boldFace = bold && bold_.has_value();
    const std::string file = (boldFace ? *bold_ : *regular_).string();
    _TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (font == nullptr) {
        Platform::Log::Error("window: cannot open the font " + file + ": " + TTF_GetError());
        return nullptr;
    }
    // Without a bold face the regular one is emboldened.
    if (bold && !boldFace)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts_.emplace(key, std::unique_ptr<_TTF_Font, Closer>(font));
    return font;
}

std::pair<int, int> FontCache::Measure(std::string_view text, bool bold, int pixelSize) {
    _TTF_Font* font = Get(bold, pixelSize);
    if (font == nullptr)
        return {0, 0};
    int width = 0;
    int height = 0;
    // SDL_ttf needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    if (TTF_SizeUTF8(font, copy.c_str(), &width, &height) != 0)
        return {0, 0};
    return {width, height};
}

}  // namespace Tarvic::Frontends::Window
