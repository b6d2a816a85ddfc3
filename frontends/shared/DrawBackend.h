#pragma once

#include <filesystem>
#include <string_view>

#include "engine/Colour.h"
#include "engine/TextLabel.h"

namespace Tarvic::Frontends::Shared {

// What a back end tells the draw list about the text and pictures it will
// draw: each back end measures with its own fonts and rasterises with its own
// means, so the list places things where that back end will put them.
class DrawBackend {
public:
    static constexpr int MinPixelSize = 4;
    static constexpr int MaxPixelSize = 512;

    struct TextSize {
        int width = 0;
        int height = 0;
    };
    struct PictureInfo {
        // False: it cannot be drawn (the list shows a placeholder instead).
        bool drawable = false;
        // Every pixel fully opaque (then it hides what lies below).
        bool opaque = false;
        // The size it is rasterised at, in its own pixels.
        int width = 0;
        int height = 0;
        // Not there yet (still loading): nothing is drawn in its place, and the
        // back end asks for a new walk when it comes.
        bool pending = false;
    };

    virtual ~DrawBackend() = default;

    // The block a text makes at that pixel size; wrapWidth > 0 breaks lines at
    // that many pixels (line breaks in the text always break). (0, 0) when it
    // cannot be drawn. The colour is what it will be drawn in (a back end that
    // rasterises in colour keeps the result).
    virtual TextSize MeasureText(std::string_view text, bool bold, int pixelSize, int wrapWidth,
                                 Engine::TextAlign align, Engine::Colour colour) = 0;
    // The width of one line of text at that pixel size, for fitting a text to
    // its box (many candidates are measured: back ends measure without
    // rasterising where they can).
    virtual int MeasureLine(std::string_view text, bool bold, int pixelSize) {
        return MeasureText(text, bold, pixelSize, 0, Engine::TextAlign::Left,
                           Engine::Colour::Black())
            .width;
    }
    // A picture for a destination of that many pixels.
    virtual PictureInfo PreparePicture(const std::filesystem::path& file, int width,
                                       int height) = 0;
};

}  // namespace Tarvic::Frontends::Shared
