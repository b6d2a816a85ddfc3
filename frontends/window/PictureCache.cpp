#include "frontends/window/PictureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/Log.h"

namespace Tarvic::Frontends::Window {

namespace {

bool IsSvg(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // Lower-casing lets ".SVG" match too. The character is taken as unsigned because tolower is
    // undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".svg";
}

// Whether no pixel lets anything through: no alpha channel, or all of it full.
bool IsOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    // A colour key makes the pixels of one colour transparent, even in a format without alpha.
    if (SDL_HasColorKey(surface) == SDL_TRUE)
        return false;
    // Palette entries can carry their own alpha, so a palette picture is not claimed to be opaque.
    if (format->Amask == 0)
        return format->palette == nullptr;
    // The scan below reads whole 32-bit pixels; other sizes with alpha get the cautious answer,
    // which costs only blending.
    if (format->BytesPerPixel != 4)
        return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        // The pitch counts bytes and may include padding, so the row is found in bytes before the
        // cast.
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            // With a mask of FF000000, the pixel 80FFFFFF leaves 80000000, short of the full mask,
            // and one such pixel settles the answer.
            if ((row[x] & format->Amask) != format->Amask) {
                opaque = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return opaque;
}

// FNV-1a over the file's bytes: a picture changed by an update gets a new name.
std::string ContentKey(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::uint64_t hash = 0xcbf29ce484222325ull;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 0x100000001b3ull;
        }
    }
    if (in.bad())
        return {};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace

SDL_Surface* PictureCache::LoadOrDraw(const std::filesystem::path& file, bool sized, int width,
                                      int height, std::string& error) {
    if (!sized || disk_.empty())
        return LoadSurface(file, width, height, error);
    const std::string key = ContentKey(file);
    if (key.empty())
        return LoadSurface(file, width, height, error);
    const std::filesystem::path kept =
        disk_ / (key + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    std::error_code missing;
    if (std::filesystem::exists(kept, missing)) {
        if (SDL_Surface* surface = IMG_Load(kept.string().c_str()); surface != nullptr) {
            ++readFromDisk_;
            return surface;
        }
    }
    SDL_Surface* surface = LoadSurface(file, width, height, error);
    if (surface == nullptr)
        return nullptr;
    // Written aside and moved in place, so that a start never reads half a file;
    // a cache that cannot be written only costs the drawing next time.
    std::error_code ignored;
    std::filesystem::create_directories(disk_, ignored);
    const std::filesystem::path partial = kept.string() + ".part";
    if (IMG_SavePNG(surface, partial.string().c_str()) == 0)
        std::filesystem::rename(partial, kept, ignored);
    else
        std::filesystem::remove(partial, ignored);
    return surface;
}

PictureCache::PictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

// Destroying a renderer frees its textures as well, so the cache must go before the renderer does.
PictureCache::~PictureCache() {
    for (auto& [key, entry] : textures_)
        SDL_DestroyTexture(entry.texture);
}

// The caller frees the returned surface. On null, error says why.
SDL_Surface* PictureCache::LoadSurface(const std::filesystem::path& file, int width, int height,
                                       std::string& error) {
    const std::string name = file.string();
    SDL_Surface* surface = nullptr;
    if (IsSvg(file)) {
        SDL_RWops* source = SDL_RWFromFile(name.c_str(), "rb");
        if (source == nullptr) {
            error = SDL_GetError();
            return nullptr;
        }
        surface = IMG_LoadSizedSVG_RW(source, std::clamp(width, 1, MaxSide),
                                      std::clamp(height, 1, MaxSide));
        // The SVG loader leaves the stream open, so it is closed here whether or not loading
        // succeeded.
        SDL_RWclose(source);
    } else {
        surface = IMG_Load(name.c_str());
    }
    if (surface == nullptr) {
        error = IMG_GetError();
        return nullptr;
    }
    if (surface->w <= 0 || surface->h <= 0) {
        SDL_FreeSurface(surface);
        error = "empty picture";
        return nullptr;
    }
    return surface;
}

SDL_Texture* PictureCache::Get(const std::filesystem::path& file, int width, int height,
                               bool* opaque) {
    if (opaque != nullptr)
        *opaque = false;
    if (width <= 0 || height <= 0)
        return nullptr;
    width = std::min(width, MaxSide);
    height = std::min(height, MaxSide);
    std::string name = file.string();
    if (failed_.count(name) != 0)
        return nullptr;
    // Only SVGs are drawn per size; other pictures are scaled when drawn.
    const bool sized = IsSvg(file);
    Key key{name, sized ? width : 0, sized ? height : 0};
    if (auto found = textures_.find(key); found != textures_.end()) {
        found->second.used = true;
        if (opaque != nullptr)
            *opaque = found->second.opaque;
        return found->second.texture;
    }

    std::string error;
    SDL_Surface* surface = LoadOrDraw(file, sized, width, height, error);
    SDL_Texture* texture = nullptr;
    bool allOpaque = false;
    if (surface != nullptr) {
        allOpaque = IsOpaque(surface);
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        if (texture == nullptr)
            error = SDL_GetError();
        SDL_FreeSurface(surface);
    }
    if (texture == nullptr) {
        Platform::Log::Error("window: cannot draw the picture " + name + ": " + error);
        failed_.insert(std::move(name));
        return nullptr;
    }
    ++rasterised_;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    textures_.emplace(std::move(key), Entry{texture, true, allOpaque});
    if (opaque != nullptr)
        *opaque = allOpaque;
    return texture;
}

// A texture survives the first sweep after its last use, which clears its mark, and is destroyed
// by the second.
void PictureCache::Sweep() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.used) {
            SDL_DestroyTexture(it->second.texture);
            // erase returns the entry after the removed one, so the loop advances by it instead of
            // by ++it.
            it = textures_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace Tarvic::Frontends::Window
