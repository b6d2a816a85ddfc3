#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Tarvic::Frontends::Window {

// Pictures as textures, rasterised at the pixel size they are drawn at (an
// SVG is drawn afresh for every size, so it stays sharp at any scale) and kept
// while they are in use.
class PictureCache {
public:
    static constexpr int MaxSide = 4096;

    explicit PictureCache(SDL_Renderer* renderer);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture for a destination of that size; nullptr when the file cannot
    // be read or drawn (one error line per file, not retried). `opaque`, when
    // given, tells whether every pixel of it is fully opaque (then it may be
    // copied without blending).
    SDL_Texture* Get(const std::filesystem::path& file, int width, int height,
                     bool* opaque = nullptr);

    // Keeps each SVG drawn at a size as a PNG in `directory`, named by the
    // file's content and the size, and reads it from there at later starts
    // instead of drawing it again. Off until set.
    void KeepDrawnPicturesIn(std::filesystem::path directory) { disk_ = std::move(directory); }
    // How many pictures came from that folder instead of being drawn.
    std::uint64_t ReadFromDisk() const { return readFromDisk_; }

    // Ends a redraw: textures not asked for during it are freed.
    void Sweep();
    std::size_t Count() const { return textures_.size(); }
    // How many times a file was rasterised (tests and benchmarks).
    std::uint64_t Rasterised() const { return rasterised_; }

    // The file as a surface of about that size (an SVG fitted into it keeping
    // its proportions, any other picture at its own size); nullptr with the
    // reason in `error`. The caller frees it with SDL_FreeSurface.
    static SDL_Surface* LoadSurface(const std::filesystem::path& file, int width, int height,
                                    std::string& error);

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        bool used = false;
        bool opaque = false;
    };
    using Key = std::tuple<std::string, int, int>;

    SDL_Surface* LoadOrDraw(const std::filesystem::path& file, bool sized, int width, int height,
                            std::string& error);

    SDL_Renderer* renderer_;
    std::filesystem::path disk_;
    std::uint64_t readFromDisk_ = 0;
    std::map<Key, Entry> textures_;
    std::set<std::string> failed_;
    std::uint64_t rasterised_ = 0;
};

}  // namespace Tarvic::Frontends::Window
