#include "frontends/window/SceneRenderer.h"

#include <string>

#include <SDL_ttf.h>

#include "frontends/window/Shapes.h"

namespace Tarvic::Frontends::Window {

namespace {

SDL_Color ToSdl(Engine::Colour colour) {
    return SDL_Color{colour.r, colour.g, colour.b, colour.a};
}

SDL_Rect ToSdl(const Shared::PixelRect& rect) {
    return SDL_Rect{rect.x, rect.y, rect.w, rect.h};
}

TextCache::Align ToCache(Engine::TextAlign align) {
    switch (align) {
        case Engine::TextAlign::Center:
            return TextCache::Align::Center;
        case Engine::TextAlign::Right:
            return TextCache::Align::Right;
        case Engine::TextAlign::Left:
            break;
    }
    return TextCache::Align::Left;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, Shared::FrontEndConfig config)
    : renderer_(renderer),
      config_(std::move(config)),
      pictures_(renderer),
      texts_(renderer, fonts_),
      backend_(fonts_, texts_, pictures_),
      list_(backend_, config_.Style()) {}

SceneRenderer::~SceneRenderer() = default;

Shared::DrawBackend::TextSize SceneRenderer::Backend::MeasureText(std::string_view text, bool bold,
                                                                  int pixelSize, int wrapWidth,
                                                                  Engine::TextAlign align,
                                                                  Engine::Colour colour) {
    // Rasterises the text if it is not cached yet. Replay finds the same block again as long as it
    // asks with equal arguments; the colour's alpha may differ.
    const TextCache::Block block =
        texts_->Get(std::string(text), bold, pixelSize, wrapWidth, ToCache(align), ToSdl(colour));
    if (block.texture == nullptr)
        return {};
    return {block.width, block.height};
}

int SceneRenderer::Backend::MeasureLine(std::string_view text, bool bold, int pixelSize) {
    TTF_Font* font = fonts_->Get(bold, pixelSize);
    if (font == nullptr)
        return 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    const std::string line(text);
    int width = 0;
    int height = 0;
    TTF_SizeUTF8(font, line.c_str(), &width, &height);
    return width;
}

Shared::DrawBackend::PictureInfo SceneRenderer::Backend::PreparePicture(
    const std::filesystem::path& file, int width, int height) {
    PictureInfo info;
    SDL_Texture* texture = pictures_->Get(file, width, height, &info.opaque);
    if (texture == nullptr)
        return {};
    info.drawable = true;
    // The texture's own size, which need not be the size asked for: an SVG keeps its proportions.
    SDL_QueryTexture(texture, nullptr, nullptr, &info.width, &info.height);
    return info;
}

bool SceneRenderer::Render(Engine::Scene& scene, int outputWidth, int outputHeight) {
    // Without a change no sweep runs either, so textures made while measuring stay cached.
    if (!list_.Update(scene, outputWidth, outputHeight))
        return false;
    Play(outputWidth, outputHeight);
    return true;
}

void SceneRenderer::Draw(Engine::Scene& scene, int outputWidth, int outputHeight) {
    list_.Collect(scene, outputWidth, outputHeight);
    Play(outputWidth, outputHeight);
}

void SceneRenderer::Play(int outputWidth, int outputHeight) {
    // The replay comes before the sweeps because its Get calls mark the textures still in use.
    // Text that was only measured since the last sweep is marked too and survives this one.
    Replay(list_.Steps(), outputWidth, outputHeight);
    pictures_.Sweep();
    texts_.Sweep();
    list_.Played();
}

void SceneRenderer::Replay(const std::vector<Shared::DrawStep>& steps, int outputWidth,
                           int outputHeight) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Bars where the output is not of the screen's proportions.
    if (list_.Letterboxed(outputWidth, outputHeight)) {
        const SDL_Color bars = ToSdl(config_.style.letterbox);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
        SDL_RenderClear(renderer_);
    }
    bool clipped = false;
    Shared::PixelRect clip{};
    for (const Shared::DrawStep& step : steps) {
        if (step.clipped != clipped || (clipped && clip != step.clip)) {
            clipped = step.clipped;
            clip = step.clip;
            const SDL_Rect rect = ToSdl(clip);
            SDL_RenderSetClipRect(renderer_, clipped ? &rect : nullptr);
        }
        const SDL_Rect rect = ToSdl(step.rect);
        const SDL_Color colour = ToSdl(step.colour);
        switch (step.kind) {
            case Shared::DrawStep::Kind::Fill:
                Shapes::FillRoundedRect(renderer_, rect, step.radius, colour);
                break;
            case Shared::DrawStep::Kind::Stroke:
                Shapes::StrokeRoundedRect(renderer_, rect, step.radius, step.thickness, colour);
                break;
            case Shared::DrawStep::Kind::Picture: {
                SDL_Texture* texture = pictures_.Get(step.content, step.width, step.height);
                if (texture == nullptr)
                    break;
                const SDL_Rect source = ToSdl(step.source);
                SDL_SetTextureBlendMode(texture,
                                        step.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
                SDL_SetTextureAlphaMod(texture, colour.a);
                SDL_RenderCopy(renderer_, texture, &source, &rect);
                break;
            }
            case Shared::DrawStep::Kind::Text: {
                const TextCache::Block block =
                    texts_.Get(step.content, step.bold, step.PixelSize(), step.WrapWidth(),
                               ToCache(step.align), colour);
                if (block.texture == nullptr)
                    break;
                // The colour is in the pixels; only the opacity is applied here.
                const SDL_Rect source{0, 0, block.width, block.height};
                SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(block.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(block.texture, colour.a);
                SDL_RenderCopy(renderer_, block.texture, &source, &rect);
                break;
            }
            case Shared::DrawStep::Kind::Line:
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
                SDL_RenderDrawLine(renderer_, step.rect.x, step.rect.y, step.rect.w, step.rect.h);
                break;
            case Shared::DrawStep::Kind::Polyline:
            case Shared::DrawStep::Kind::Area: {
                points_.clear();
                for (const Shared::PixelPoint& point : step.points)
                    points_.push_back(SDL_Point{point.x, point.y});
                if (step.kind == Shared::DrawStep::Kind::Polyline)
                    Shapes::Polyline(renderer_, points_, step.thickness, colour);
                else
                    Shapes::FillUnder(renderer_, points_, step.baseline, colour);
                break;
            }
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace Tarvic::Frontends::Window
