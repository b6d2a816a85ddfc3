/*
 * Keeps rendered text blocks as textures, keyed by everything that shapes their pixels. Get
 * returns a cached block or rasterises one, and marks it used; Sweep frees the blocks not marked
 * since the previous sweep and clears the marks of the rest. The cache owns the textures, so a
 * returned Block must not be kept past a sweep that may free it.
 */
#include "frontends/window/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "frontends/window/FontCache.h"
#include "platform/Log.h"

namespace Tarvic::Frontends::Window {

namespace {

int WrappedAlign(TextCache::Align align) {
    switch (align) {
        case TextCache::Align::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextCache::Align::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextCache::Align::Left:
            break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, FontCache& fonts)
    : renderer_(renderer), fonts_(&fonts) {}

TextCache::~TextCache() {
    for (auto& [key, entry] : blocks_)
        SDL_DestroyTexture(entry.block.texture);
}

TextCache::Block TextCache::Get(const std::string& text, bool bold, int pixelSize, int wrapWidth,
                                Align align, SDL_Color colour) {
    if (text.empty())
        return {};
    // Alpha is left out of the key, so a fading text reuses one texture: 255, 128, 0 gives
    // 0xFF8000 at any opacity.
    const std::uint32_t rgb = static_cast<std::uint32_t>(colour.r) << 16 |
                              static_cast<std::uint32_t>(colour.g) << 8 | colour.b;
    Key key{text, bold, pixelSize, wrapWidth > 0 ? wrapWidth : 0, align, rgb};
    if (auto found = blocks_.find(key); found != blocks_.end()) {
        found->second.used = true;
        return found->second.block;
    }
    TTF_Font* font = fonts_->Get(bold, pixelSize);
    if (font == nullptr)
        return {};
    // The alignment is a setting of the font, which other blocks share, so it is set before each
    // rasterising.
    TTF_SetFontWrappedAlign(font, WrappedAlign(align));
    const SDL_Color opaque{colour.r, colour.g, colour.b, 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
        font, text.c_str(), opaque, static_cast<Uint32>(wrapWidth > 0 ? wrapWidth : 0));
    if (surface == nullptr) {
        // Text from a bad translation file must not stop the drawing.
        Platform::Log::Error(std::string("window: cannot draw a text: ") + TTF_GetError());
        // The failure is stored as an empty block, so a text asked for in every redraw is logged
        // once, not each time. A missing font is not stored.
        blocks_.emplace(std::move(key), Entry{{}, true});
        return {};
    }
    Block block{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (block.texture != nullptr) {
        SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
        ++rasterised_;
    }
    blocks_.emplace(std::move(key), Entry{block, true});
    return block;
}

void TextCache::Sweep() {
    for (auto it = blocks_.begin(); it != blocks_.end();) {
        if (!it->second.used) {
            SDL_DestroyTexture(it->second.block.texture);
            it = blocks_.erase(it);
        } else {
            // A block therefore lasts through one sweep after its last Get and goes at the next.
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace Tarvic::Frontends::Window
