#include "frontends/window/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <SDL_ttf.h>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TextFit.h"
#include "engine/TextLabel.h"
#include "frontends/window/Shapes.h"

namespace Tarvic::Frontends::Window {

namespace {

SDL_Color ToSdl(Engine::Colour colour) {
    return SDL_Color{colour.r, colour.g, colour.b, colour.a};
}

// Multiplies two colours channel by channel (a tint over a drawn colour).
SDL_Color Multiply(SDL_Color a, SDL_Color b) {
    auto channel = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((x * y + 127) / 255); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

int Round(float value) {
    return static_cast<int>(std::lround(value));
}

bool Shown(const Engine::SceneObject& object) {
    return object.IsActiveSelf() && !object.IsDestroyed();
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, WindowConfig config)
    : renderer_(renderer),
      config_(std::move(config)),
      pictures_(renderer),
      texts_(renderer, fonts_) {}

SceneRenderer::~SceneRenderer() = default;

int SceneRenderer::PixelSize(const Engine::TextLabel& label, float scale) {
    const float size = label.FontSize() * scale;
    if (!(size > 0.0f))
        return FontCache::MinPixelSize;
    return std::clamp(Round(size), FontCache::MinPixelSize, FontCache::MaxPixelSize);
}

const Engine::Viewport& SceneRenderer::UpdateLayout(Engine::Scene& scene, int outputWidth,
                                                    int outputHeight) {
    layout_.Update(scene, static_cast<float>(outputWidth), static_cast<float>(outputHeight));
    viewport_ = layout_.LastViewport();
    return viewport_;
}

bool SceneRenderer::Step::operator==(const Step& other) const {
    auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    return kind == other.kind && same(rect, other.rect) && same(source, other.source) &&
           colour.r == other.colour.r && colour.g == other.colour.g && colour.b == other.colour.b &&
           colour.a == other.colour.a && radius == other.radius && thickness == other.thickness &&
           texture == other.texture && blend == other.blend && clipped == other.clipped &&
           (!clipped || same(clip, other.clip));
}

bool SceneRenderer::Render(Engine::Scene& scene, int outputWidth, int outputHeight) {
    if (valid_ && drawnRevision_ == scene.Revision() && drawnWidth_ == outputWidth &&
        drawnHeight_ == outputHeight && drawnFocus_ == focus_)
        return false;
    Collect(scene, outputWidth, outputHeight);
    if (valid_ && drawnWidth_ == outputWidth && drawnHeight_ == outputHeight && steps_ == drawn_) {
        // The same pixels as on screen: nothing to draw.
        Finish(scene, outputWidth, outputHeight);
        ++unchanged_;
        return false;
    }
    Play(outputWidth, outputHeight);
    Finish(scene, outputWidth, outputHeight);
    return true;
}

SDL_FRect SceneRenderer::ToPixels(const Engine::Rect& rect) const {
    const Engine::Rect pixels = viewport_.ToPixels(rect);
    return {pixels.x, pixels.y, pixels.width, pixels.height};
}

int SceneRenderer::Pixels(float referenceLength) const {
    return std::max(0, Round(referenceLength * viewport_.scale));
}

void SceneRenderer::Draw(Engine::Scene& scene, int outputWidth, int outputHeight) {
    Collect(scene, outputWidth, outputHeight);
    Play(outputWidth, outputHeight);
    Finish(scene, outputWidth, outputHeight);
}

void SceneRenderer::Collect(Engine::Scene& scene, int outputWidth, int outputHeight) {
    UpdateLayout(scene, outputWidth, outputHeight);
    stats_ = {};
    focusFound_ = false;
    steps_.clear();
    clips_.clear();

    const SDL_FRect screen = ToPixels(
        {0.0f, 0.0f, Engine::LayoutEngine::ReferenceWidth, Engine::LayoutEngine::ReferenceHeight});
    screen_ = Shapes::Snap(screen);
    Fill(screen_, 0, ToSdl(config_.screen));
    PushClip(screen);
    DrawObject(scene.Root(), {0.0f, 0.0f, Engine::LayoutEngine::ReferenceWidth,
                              Engine::LayoutEngine::ReferenceHeight});
    DrawFocusRing();
    PopClip();
    Cull();
}

namespace {

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}

}  // namespace

// The pixels a step may touch, before its clip.
SDL_Rect SceneRenderer::Step::Bounds() const {
    if (kind != Kind::Line)
        return rect;
    const int left = std::min(rect.x, rect.w);
    const int top = std::min(rect.y, rect.h);
    return {left, top, std::max(rect.x, rect.w) - left + 1, std::max(rect.y, rect.h) - top + 1};
}

SDL_Rect SceneRenderer::Step::Painted() const {
    SDL_Rect bounds = Bounds();
    SDL_Rect both{};
    if (clipped && SDL_IntersectRect(&bounds, &clip, &both) == SDL_FALSE)
        return {bounds.x, bounds.y, 0, 0};
    return clipped ? both : bounds;
}

bool SceneRenderer::Step::Opaque() const {
    return (kind == Kind::Fill && radius == 0 && colour.a == 255) || (kind == Kind::Copy && !blend);
}

void SceneRenderer::Add(Step step) {
    step.element = drawing_;
    if (!clips_.empty()) {
        const SDL_Rect bounds = step.Bounds();
        SDL_Rect both{};
        if (SDL_IntersectRect(&bounds, &clips_.back(), &both) == SDL_FALSE)
            return;  // clipped away
        step.clipped = !Contains(clips_.back(), bounds);
        if (step.clipped)
            step.clip = clips_.back();
        if (step.clipped && step.kind == Step::Kind::Fill && step.radius == 0) {
            // A plain rectangle cut is just a smaller one.
            step.rect = both;
            step.clipped = false;
        }
    }
    steps_.push_back(step);
}

void SceneRenderer::Cull() {
    // A step whose pixels an opaque step drawn later paints over shows nothing.
    std::vector<SDL_Rect> painted;
    painted.reserve(steps_.size());
    for (const Step& step : steps_)
        painted.push_back(step.Painted());
    std::vector<bool> hidden(steps_.size(), false);
    for (std::size_t cover = steps_.size(); cover-- > 0;) {
        if (hidden[cover] || !steps_[cover].Opaque())
            continue;
        for (std::size_t below = 0; below < cover; ++below) {
            if (!hidden[below] && Contains(painted[cover], painted[below]))
                hidden[below] = true;
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        if (!hidden[i])
            steps_[kept++] = steps_[i];
    }
    steps_.resize(kept);
}

void SceneRenderer::Play(int outputWidth, int outputHeight) {
    Replay(steps_, outputWidth, outputHeight);
    pictures_.Sweep();
    texts_.Sweep();
    for (auto it = fitted_.begin(); it != fitted_.end();) {
        if (!it->second.used) {
            it = fitted_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
    std::swap(drawn_, steps_);
    ++draws_;
}

void SceneRenderer::Replay(const std::vector<Step>& steps, int outputWidth, int outputHeight) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Bars where the output is not of the screen's proportions.
    if (screen_.x > 0 || screen_.y > 0 || screen_.w < outputWidth || screen_.h < outputHeight) {
        const SDL_Color bars = ToSdl(config_.letterbox);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
        SDL_RenderClear(renderer_);
    }
    bool clipped = false;
    SDL_Rect clip{};
    for (const Step& step : steps) {
        if (step.clipped != clipped ||
            (clipped && (clip.x != step.clip.x || clip.y != step.clip.y || clip.w != step.clip.w ||
                         clip.h != step.clip.h))) {
            clipped = step.clipped;
            clip = step.clip;
            SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
        }
        switch (step.kind) {
            case Step::Kind::Fill:
                Shapes::FillRoundedRect(renderer_, step.rect, step.radius, step.colour);
                break;
            case Step::Kind::Stroke:
                Shapes::StrokeRoundedRect(renderer_, step.rect, step.radius, step.thickness,
                                          step.colour);
                break;
            case Step::Kind::Copy:
                SDL_SetTextureBlendMode(step.texture,
                                        step.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_SetTextureColorMod(step.texture, step.colour.r, step.colour.g, step.colour.b);
                SDL_SetTextureAlphaMod(step.texture, step.colour.a);
                SDL_RenderCopy(renderer_, step.texture, &step.source, &step.rect);
                break;
            case Step::Kind::Line:
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, step.colour.r, step.colour.g, step.colour.b,
                                       step.colour.a);
                SDL_RenderDrawLine(renderer_, step.rect.x, step.rect.y, step.rect.w, step.rect.h);
                break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SceneRenderer::Finish(Engine::Scene& scene, int outputWidth, int outputHeight) {
    drawnRevision_ = scene.Revision();
    drawnWidth_ = outputWidth;
    drawnHeight_ = outputHeight;
    drawnFocus_ = focus_;
    valid_ = true;
}

void SceneRenderer::Fill(const SDL_Rect& rect, int radius, SDL_Color colour) {
    if (rect.w <= 0 || rect.h <= 0 || colour.a == 0)
        return;
    Step step;
    step.kind = Step::Kind::Fill;
    step.rect = rect;
    step.radius = radius;
    step.colour = colour;
    Add(step);
}

void SceneRenderer::Stroke(const SDL_Rect& rect, int radius, int thickness, SDL_Color colour) {
    if (rect.w <= 0 || rect.h <= 0 || thickness <= 0 || colour.a == 0)
        return;
    Step step;
    step.kind = Step::Kind::Stroke;
    step.rect = rect;
    step.radius = radius;
    step.thickness = thickness;
    step.colour = colour;
    Add(step);
}

void SceneRenderer::DrawObject(const Engine::SceneObject& object, const Engine::Rect& parent) {
    if (!Shown(object))
        return;
    const auto* layout = object.GetComponent<Engine::Layout>();
    // An element the last pass did not place is not on screen.
    if (layout != nullptr && !layout->HasRect())
        return;
    const Engine::Rect rect = layout != nullptr ? layout->ComputedRect() : parent;
    const SDL_FRect pixels = ToPixels(rect);

    const Engine::SceneObject* outer = drawing_;
    drawing_ = &object;
    if (const auto* image = object.GetComponent<Engine::Image>())
        DrawImage(*image, pixels);
    if (const auto* label = object.GetComponent<Engine::TextLabel>())
        DrawText(*label, object, pixels);

    const bool clips = layout != nullptr && layout->ClipsChildren();
    if (clips)
        PushClip(pixels);
    // Nothing of a subtree clipped away entirely can show.
    if (!clips || (clips_.back().w > 0 && clips_.back().h > 0)) {
        for (const auto& child : object.Children())
            DrawObject(*child, rect);
    }
    if (clips)
        PopClip();

    drawing_ = &object;
    if (const auto* button = object.GetComponent<Engine::Button>())
        DrawButtonState(*button, object, pixels);
    drawing_ = outer;
}

void SceneRenderer::DrawImage(const Engine::Image& image, const SDL_FRect& rect) {
    const SDL_Color tint = ToSdl(image.Tint());
    const float fill = image.IsFilled() ? image.ClampedFill() : 1.0f;
    if (fill <= 0.0f || tint.a == 0 || rect.w <= 0.0f || rect.h <= 0.0f)
        return;
    const int radius = Pixels(image.CornerRadius());
    if (!image.HasPicture()) {
        // A panel; a filled one shows its left part.
        Fill(Shapes::Snap({rect.x, rect.y, rect.w * fill, rect.h}), radius, tint);
        ++stats_.panels;
        return;
    }
    const SDL_Rect whole = Shapes::Snap(rect);
    const Platform::Picture& picture = image.Picture();
    // Rasterised at the size it covers, so that it is copied pixel for pixel.
    bool opaque = false;
    SDL_Texture* texture =
        picture.IsPlaceholder() ? nullptr : pictures_.Get(picture.file, whole.w, whole.h, &opaque);
    if (texture == nullptr) {
        DrawPlaceholder({rect.x, rect.y, rect.w * fill, rect.h}, tint);
        return;
    }
    int width = 0;
    int height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    Step step;
    step.kind = Step::Kind::Copy;
    step.texture = texture;
    step.colour = tint;
    step.blend = !opaque || tint.a != 255;
    step.source = {0, 0, std::max(1, Round(static_cast<float>(width) * fill)), height};
    step.rect = {whole.x, whole.y, Round(static_cast<float>(whole.w) * fill), whole.h};
    if (step.rect.w <= 0 || step.rect.h <= 0)
        return;
    Add(step);
    ++stats_.pictures;
}

void SceneRenderer::DrawPlaceholder(const SDL_FRect& area, SDL_Color tint) {
    // A missing picture shows as a crossed box, so that it is noticed and the
    // layout still reads.
    const SDL_Rect rect = Shapes::Snap(area);
    if (rect.w <= 0 || rect.h <= 0)
        return;
    const int side = std::min(rect.w, rect.h);
    const int radius = Round(static_cast<float>(side) * 0.12f);
    const int thickness = std::max(1, Round(static_cast<float>(side) * 0.04f));
    // The fill stays inside the border, so that no edge of it peeks out.
    const int half = thickness / 2;
    Fill({rect.x + half, rect.y + half, rect.w - 2 * half, rect.h - 2 * half}, radius,
         Multiply(ToSdl(config_.placeholder), tint));
    const SDL_Color mark = Multiply(ToSdl(config_.placeholderMark), tint);
    Stroke(rect, radius, thickness, mark);
    const int inset = side / 4;
    const int left = rect.x + inset;
    const int right = rect.x + rect.w - 1 - inset;
    const int top = rect.y + inset;
    const int bottom = rect.y + rect.h - 1 - inset;
    for (const SDL_Rect& line :
         {SDL_Rect{left, top, right, bottom}, SDL_Rect{right, top, left, bottom}}) {
        Step step;
        step.kind = Step::Kind::Line;
        step.rect = line;
        step.colour = mark;
        Add(step);
    }
    ++stats_.placeholders;
}

std::string SceneRenderer::FitText(const Engine::TextLabel& label, int pixelSize, int width,
                                   int height) {
    TTF_Font* font = fonts_.Get(label.Bold(), pixelSize);
    if (font == nullptr || width <= 0)
        return label.Text();
    // The lines the element holds: half a line of slack, as descenders of
    // the last line may touch its edge.
    const int lineSkip = std::max(1, TTF_FontLineSkip(font));
    const int lines = label.Wrap() ? std::max(1, (height + pixelSize / 2) / lineSkip) : 1;
    auto key = std::make_tuple(label.Text(), label.Bold(), pixelSize, width, lines);
    if (auto found = fitted_.find(key); found != fitted_.end()) {
        found->second.used = true;
        if (found->second.cut)
            ++stats_.cutTexts;
        return found->second.text;
    }
    std::string line;
    const Engine::TextFit::Result result =
        Engine::TextFit::Fit(label.Text(), width, lines, [&](std::string_view text) {
            line.assign(text);
            int w = 0;
            int h = 0;
            TTF_SizeUTF8(font, line.c_str(), &w, &h);
            return w;
        });
    if (result.cut)
        ++stats_.cutTexts;
    fitted_.emplace(std::move(key), Fitted{result.text, result.cut, true});
    return result.text;
}

void SceneRenderer::DrawText(const Engine::TextLabel& label, const Engine::SceneObject&,
                             const SDL_FRect& rect) {
    const SDL_Color colour = ToSdl(label.TextColour());
    if (label.Text().empty() || colour.a == 0 || rect.w <= 0.0f)
        return;
    TextCache::Align align = TextCache::Align::Left;
    if (label.Alignment() == Engine::TextAlign::Center)
        align = TextCache::Align::Center;
    else if (label.Alignment() == Engine::TextAlign::Right)
        align = TextCache::Align::Right;

    const int size = PixelSize(label, viewport_.scale);
    const int boxWidth = std::max(1, static_cast<int>(rect.w));
    const std::string text = FitText(label, size, boxWidth, static_cast<int>(rect.h));
    // The lines are broken already: the font breaks only at their ends.
    const TextCache::Block block = texts_.Get(text, label.Bold(), size, 0, align, colour);
    if (block.texture == nullptr)
        return;

    const float width = static_cast<float>(block.width);
    const float height = static_cast<float>(block.height);
    float x = rect.x;
    if (align == TextCache::Align::Center)
        x = rect.x + (rect.w - width) / 2.0f;
    else if (align == TextCache::Align::Right)
        x = rect.x + rect.w - width;
    float y = rect.y + (rect.h - height) / 2.0f;
    if (label.VerticalAlignment() == Engine::VerticalAlign::Top)
        y = rect.y;
    else if (label.VerticalAlignment() == Engine::VerticalAlign::Bottom)
        y = rect.y + rect.h - height;

    // A line may still be a pixel or two wider than its box (rounding).
    const bool tooWide = width > rect.w + 0.5f;
    if (tooWide)
        PushClip(rect);
    // Whole pixels keep the glyphs as crisp as they were rasterised.
    Step step;
    step.kind = Step::Kind::Copy;
    step.texture = block.texture;
    // The colour is in the pixels; only the opacity is applied here.
    step.colour = {255, 255, 255, colour.a};
    step.source = {0, 0, block.width, block.height};
    step.rect = {Round(x), Round(y), block.width, block.height};
    step.text = &label;
    Add(step);
    if (tooWide)
        PopClip();
    ++stats_.texts;
}

void SceneRenderer::DrawButtonState(const Engine::Button& button, const Engine::SceneObject& object,
                                    const SDL_FRect& rect) {
    if (!button.IsTappable())
        return;
    const auto* image = object.GetComponent<Engine::Image>();
    const int radius = image != nullptr ? Pixels(image->CornerRadius()) : 0;
    const SDL_Rect pixels = Shapes::Snap(rect);
    if (button.IsPressed())
        Fill(pixels, radius, ToSdl(config_.pressed));
    else if (!button.IsInteractable())
        Fill(pixels, radius, ToSdl(config_.disabled));
    if (&button == focus_) {
        focusFound_ = true;
        focusRect_ = pixels;
        focusRadius_ = radius;
    }
}

void SceneRenderer::DrawFocusRing() {
    if (!focusFound_)
        return;
    const int width = std::max(2, Pixels(config_.focusWidth));
    const SDL_Rect outer{focusRect_.x - width, focusRect_.y - width, focusRect_.w + 2 * width,
                         focusRect_.h + 2 * width};
    // Dark outside, light inside: seen on light and dark panels alike.
    Stroke(outer, focusRadius_ + width, width, ToSdl(config_.focus));
    Stroke(focusRect_, focusRadius_, std::max(1, width / 2), ToSdl(config_.focusInner));
}

void SceneRenderer::PushClip(const SDL_FRect& rect) {
    SDL_Rect clip{static_cast<int>(std::floor(rect.x)), static_cast<int>(std::floor(rect.y)), 0, 0};
    clip.w = static_cast<int>(std::ceil(rect.x + rect.w)) - clip.x;
    clip.h = static_cast<int>(std::ceil(rect.y + rect.h)) - clip.y;
    if (!clips_.empty()) {
        SDL_Rect both{};
        if (SDL_IntersectRect(&clips_.back(), &clip, &both) == SDL_FALSE)
            both = {clip.x, clip.y, 0, 0};
        clip = both;
    }
    clips_.push_back(clip);
}

void SceneRenderer::PopClip() {
    if (!clips_.empty())
        clips_.pop_back();
}

}  // namespace Tarvic::Frontends::Window
