#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include <SDL_pixels.h>

struct SDL_Renderer;
struct SDL_Texture;

namespace Tarvic::Frontends::Window {

class FontCache;

// Texts rasterised once in their colour and kept as textures while they are
// shown. The colour goes into the pixels rather than being applied when
// drawing: SDL's software renderer copies plain blended pixels several times
// faster than recoloured ones, and texts change colour rarely.
class TextCache {
public:
    enum class Align { Left, Center, Right };

    struct Block {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    TextCache(SDL_Renderer* renderer, FontCache& fonts);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text at that pixel size in that colour (its opacity is left to the
    // drawing); wrapWidth > 0 breaks lines at that many pixels (line breaks in
    // the text always break). An empty block for empty text or when there is
    // no font.
    Block Get(const std::string& text, bool bold, int pixelSize, int wrapWidth, Align align,
              SDL_Color colour = {255, 255, 255, 255});

    // Ends a redraw: texts not asked for during it are freed.
    void Sweep();
    std::size_t Count() const { return blocks_.size(); }
    std::uint64_t Rasterised() const { return rasterised_; }

private:
    struct Entry {
        Block block;
        bool used = false;
    };
    using Key = std::tuple<std::string, bool, int, int, Align, std::uint32_t>;

    SDL_Renderer* renderer_;
    FontCache* fonts_;
    std::map<Key, Entry> blocks_;
    std::uint64_t rasterised_ = 0;
};

}  // namespace Tarvic::Frontends::Window
