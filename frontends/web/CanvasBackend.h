#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "frontends/shared/DrawBackend.h"
#include "frontends/shared/DrawList.h"
#include "frontends/shared/TextKeyHash.h"

namespace Tarvic::Frontends::Web {

// The page's canvas as a back end of the draw list: text measured by the
// canvas (measureText, with the page's DejaVu Sans, so that the layout
// matches the window's), pictures rasterised by the browser, and a list
// played onto the canvas's 2D context. The drawing calls go to the page's
// script (frontends/web/page/library.js).
class CanvasBackend : public Shared::DrawBackend {
public:
    TextSize MeasureText(std::string_view text, bool bold, int pixelSize, int wrapWidth,
                         Engine::TextAlign align, Engine::Colour colour) override;
    PictureInfo PreparePicture(const std::filesystem::path& file, int width, int height) override;

    // Draws the list's steps on the canvas of that many pixels.
    void Play(const Shared::DrawList& list, int outputWidth, int outputHeight);

    std::uint64_t Measured() const { return measured_; }

private:
    using TextKey = std::tuple<std::string, bool, int, int>;
    // Looked up by a view of the text: no copy on a hit.
    std::unordered_map<TextKey, TextSize, Shared::TextKeyHash, std::equal_to<>> texts_;
    std::unordered_map<std::string, bool> pictures_;
    std::uint64_t measured_ = 0;
};

}  // namespace Tarvic::Frontends::Web
