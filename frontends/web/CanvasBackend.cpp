#include "frontends/web/CanvasBackend.h"

#include "frontends/web/PageCalls.h"

namespace Tarvic::Frontends::Web {

namespace {

// What the page says of a picture.
// (0: none, or it cannot be drawn.)
constexpr int PictureReady = 1;
constexpr int PicturePending = 2;

// Bound the remembered sizes: texts that change every second (a timer) would
// otherwise pile up.
constexpr std::size_t MostRememberedTexts = 4096;

std::uint32_t Packed(Engine::Colour colour) {
    // Red goes in the top byte and alpha in the lowest: 255, 128, 0 with alpha 255 gives
    // 0xFF8000FF. Widening to unsigned first keeps a red of 128 or more from shifting into the
    // sign bit of an int.
    return (static_cast<std::uint32_t>(colour.r) << 24) |
           (static_cast<std::uint32_t>(colour.g) << 16) |
           (static_cast<std::uint32_t>(colour.b) << 8) | colour.a;
}

int AlignCode(Engine::TextAlign align) {
    switch (align) {
        case Engine::TextAlign::Center:
            return 1;
        case Engine::TextAlign::Right:
            return 2;
        case Engine::TextAlign::Left:
            break;
    }
    return 0;
}

}  // namespace

Shared::DrawBackend::TextSize CanvasBackend::MeasureText(std::string_view text, bool bold,
                                                         int pixelSize, int wrapWidth,
                                                         Engine::TextAlign, Engine::Colour) {
    // Alignment and colour are left out of the key, so texts that differ only in those share one
    // size.
    if (const auto found = texts_.find(std::make_tuple(text, bold, pixelSize, wrapWidth));
        found != texts_.end())
        return found->second;
    // The key owns a terminated copy of the text, which the page call needs, since a view may not
    // end in a zero. It is moved into the map only after that call.
    TextKey key{std::string(text), bold, pixelSize, wrapWidth};
    // At the limit the whole store is emptied, not just its oldest entry; sizes already returned
    // are copies and stay valid.
    if (texts_.size() >= MostRememberedTexts)
        texts_.clear();
    int size[2] = {0, 0};
    tarvic_page_measure(std::get<0>(key).c_str(), bold ? 1 : 0, pixelSize, wrapWidth, size);
    ++measured_;
    const TextSize measured{size[0], size[1]};
    texts_.emplace(std::move(key), measured);
    return measured;
}

Shared::DrawBackend::PictureInfo CanvasBackend::PreparePicture(const std::filesystem::path& file,
                                                               int width, int height) {
    // By the path's own string: no copy of it on a hit.
    const std::string& name = file.native();
    auto found = pictures_.find(name);
    if (found == pictures_.end()) {
        const int state = tarvic_page_picture_ready(name.c_str());
        if (state == PicturePending) {
            PictureInfo info;
            info.pending = true;
            return info;
        }
        found = pictures_.emplace(name, state == PictureReady).first;
    }
    if (!found->second)
        return {};
    // The browser draws the picture at the size asked; its pixels are those.
    return {true, false, width, height};
}

void CanvasBackend::Play(const Shared::DrawList& list, int outputWidth, int outputHeight) {
    tarvic_page_begin(outputWidth, outputHeight,
                      list.Letterboxed(outputWidth, outputHeight) ? 1 : 0,
                      Packed(list.Style().letterbox));
    bool clipped = false;
    Shared::PixelRect clip{};
    for (const Shared::DrawStep& step : list.Steps()) {
        if (step.clipped != clipped || (clipped && clip != step.clip)) {
            clipped = step.clipped;
            clip = step.clip;
            tarvic_page_clip(clipped ? 1 : 0, clip.x, clip.y, clip.w, clip.h);
        }
        const Shared::PixelRect& r = step.rect;
        const std::uint32_t colour = Packed(step.colour);
        switch (step.kind) {
            case Shared::DrawStep::Kind::Fill:
                tarvic_page_fill(r.x, r.y, r.w, r.h, step.radius, colour);
                break;
            case Shared::DrawStep::Kind::Stroke:
                tarvic_page_stroke(r.x, r.y, r.w, r.h, step.radius, step.thickness, colour);
                break;
            case Shared::DrawStep::Kind::Picture:
                tarvic_page_picture(step.content.c_str(), step.width, step.height, step.source.x,
                                    step.source.y, step.source.w, step.source.h, r.x, r.y, r.w, r.h,
                                    colour);
                break;
            case Shared::DrawStep::Kind::Text:
                tarvic_page_text(step.content.c_str(), step.bold ? 1 : 0, step.PixelSize(),
                                 step.WrapWidth(), AlignCode(step.align), colour, r.x, r.y, r.w,
                                 r.h);
                break;
            case Shared::DrawStep::Kind::Line:
                tarvic_page_line(r.x, r.y, r.w, r.h, colour);
                break;
            case Shared::DrawStep::Kind::Polyline:
            case Shared::DrawStep::Kind::Area:
                // PixelPoint is two ints: the page reads them as pairs.
                static_assert(sizeof(Shared::PixelPoint) == 2 * sizeof(int));
                tarvic_page_path(reinterpret_cast<const int*>(step.points.data()),
                                 static_cast<int>(step.points.size()),
                                 step.kind == Shared::DrawStep::Kind::Area ? 1 : 0, step.thickness,
                                 step.baseline, colour);
                break;
        }
    }
    tarvic_page_end();
}

}  // namespace Tarvic::Frontends::Web
