/*
 * Draws a scene tree with SDL, and only when something changed. Render compares the scene
 * revision, output size and focus with those of the last draw; on a difference Draw lays the scene
 * out, which sets viewport_, paints bars and screen, and walks the tree from the root. DrawObject
 * paints parents before children and button states after them, turning layout rectangles into
 * pixels through viewport_. clips_ is a stack whose top is the active SDL clip, so each PushClip
 * needs its PopClip. The focused button is only noted during the walk and gets its ring at the
 * end, above the rest.
 */
#include "platform/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "platform/sdl/Shapes.h"

namespace Tarvic::Platform::Sdl {

namespace {

SDL_Color ToSdl(Engine::Colour colour) {
    return SDL_Color{colour.r, colour.g, colour.b, colour.a};
}

// Multiplies two colours channel by channel (a tint over a drawn colour).
SDL_Color Multiply(SDL_Color a, SDL_Color b) {
    // Adding 127 rounds to the nearest: 200 and 128 give 25727 / 255 = 100. A channel of 255
    // leaves the other unchanged.
    auto channel = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((x * y + 127) / 255); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

int Round(float value) {
    return static_cast<int>(std::lround(value));
}

// Looks at the object alone. An inactive ancestor hides it all the same, since DrawObject does not
// descend into what is not shown.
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
    // Written as a negation so that NaN gets the smallest size too, instead of reaching the
    // rounding.
    if (!(size > 0.0f))
        return FontCache::MinPixelSize;
    return std::clamp(Round(size), FontCache::MinPixelSize, FontCache::MaxPixelSize);
}

// Must run before anything is converted to pixels: ToPixels and the scaled radius, text and ring
// sizes read the viewport kept here.
const Engine::Viewport& SceneRenderer::UpdateLayout(Engine::Scene& scene, int outputWidth,
                                                    int outputHeight) {
    layout_.Update(scene, static_cast<float>(outputWidth), static_cast<float>(outputHeight));
    viewport_ = layout_.LastViewport();
    return viewport_;
}

// Gives whether it drew. A change that leaves revision, output size and focus as they were goes
// unseen until the next draw.
bool SceneRenderer::Render(Engine::Scene& scene, int outputWidth, int outputHeight) {
    if (valid_ && drawnRevision_ == scene.Revision() && drawnWidth_ == outputWidth &&
        drawnHeight_ == outputHeight && drawnFocus_ == focus_)
        return false;
    Draw(scene, outputWidth, outputHeight);
    return true;
}

SDL_FRect SceneRenderer::ToPixels(const Engine::Rect& rect) const {
    const Engine::Rect pixels = viewport_.ToPixels(rect);
    return {pixels.x, pixels.y, pixels.width, pixels.height};
}

void SceneRenderer::Draw(Engine::Scene& scene, int outputWidth, int outputHeight) {
    UpdateLayout(scene, outputWidth, outputHeight);
    stats_ = {};
    focusFound_ = false;

    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Color bars = ToSdl(config_.letterbox);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
    SDL_RenderClear(renderer_);

    const SDL_FRect screen = ToPixels(
        {0.0f, 0.0f, Engine::LayoutEngine::ReferenceWidth, Engine::LayoutEngine::ReferenceHeight});
    Shapes::FillRoundedRect(renderer_, screen, 0.0f, ToSdl(config_.screen));
    clips_.clear();
    // The bottom of the clip stack is the screen area, so nothing drawn in the tree can spill onto
    // the bars.
    PushClip(screen);
    DrawObject(scene.Root(), {0.0f, 0.0f, Engine::LayoutEngine::ReferenceWidth,
                              Engine::LayoutEngine::ReferenceHeight});
    // After the tree, so no later object covers the ring, and before PopClip, so the ring stays
    // within the screen.
    DrawFocusRing();
    PopClip();
    SDL_RenderSetClipRect(renderer_, nullptr);

    pictures_.Sweep();
    texts_.Sweep();
    // Read after the layout pass, so a revision raised by that pass counts as drawn and causes no
    // second draw.
    drawnRevision_ = scene.Revision();
    drawnWidth_ = outputWidth;
    drawnHeight_ = outputHeight;
    drawnFocus_ = focus_;
    valid_ = true;
    ++draws_;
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

    if (const auto* image = object.GetComponent<Engine::Image>())
        DrawImage(*image, pixels);
    if (const auto* label = object.GetComponent<Engine::TextLabel>())
        DrawText(*label, pixels);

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

    // After the children, so that the pressed or disabled tint also covers a label among them, and
    // outside the object's own clip.
    if (const auto* button = object.GetComponent<Engine::Button>())
        DrawButtonState(*button, object, pixels);
}

void SceneRenderer::DrawImage(const Engine::Image& image, const SDL_FRect& rect) {
    const SDL_Color tint = ToSdl(image.Tint());
    const float fill = image.IsFilled() ? image.ClampedFill() : 1.0f;
    if (fill <= 0.0f || tint.a == 0 || rect.w <= 0.0f || rect.h <= 0.0f)
        return;
    const float radius = image.CornerRadius() * viewport_.scale;
    if (!image.HasPicture()) {
        // A panel; a filled one shows its left part.
        Shapes::FillRoundedRect(renderer_, {rect.x, rect.y, rect.w * fill, rect.h}, radius, tint);
        ++stats_.panels;
        return;
    }
    const Platform::Picture& picture = image.Picture();
    // The picture is requested at its full size even when partly filled, so a moving fill cuts the
    // same texture rather than asking for a new width each time.
    SDL_Texture* texture = picture.IsPlaceholder()
                               ? nullptr
                               : pictures_.Get(picture.file, Round(rect.w), Round(rect.h));
    if (texture == nullptr) {
        DrawPlaceholder({rect.x, rect.y, rect.w * fill, rect.h}, tint);
        return;
    }
    int width = 0;
    int height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    // The cached texture keeps its modulation between draws, so both values are set each time;
    // another image may have used it with a different tint.
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    // Cuts instead of squeezing: a texture 200 wide at fill 0.25 gives its left 50 columns for a
    // quarter of the width. At least one column remains, since a tiny fill would round to none.
    const SDL_Rect source{0, 0, std::max(1, Round(static_cast<float>(width) * fill)), height};
    const SDL_FRect target{rect.x, rect.y, rect.w * fill, rect.h};
    SDL_RenderCopyF(renderer_, texture, &source, &target);
    ++stats_.pictures;
}

// Sizes follow the shorter side: a box of 100 by 50 gets corner radius 6, a border of 2 and a
// cross inset by 12.5.
void SceneRenderer::DrawPlaceholder(const SDL_FRect& rect, SDL_Color tint) {
    // A missing picture shows as a crossed box, so that it is noticed and the
    // layout still reads.
    const float radius = std::min(rect.w, rect.h) * 0.12f;
    const float thickness = std::max(1.0f, std::min(rect.w, rect.h) * 0.04f);
    // The fill stays inside the border, so that no edge of it peeks out.
    const float half = thickness / 2.0f;
    Shapes::FillRoundedRect(renderer_,
                            {rect.x + half, rect.y + half, rect.w - thickness, rect.h - thickness},
                            radius, Multiply(ToSdl(config_.placeholder), tint));
    const SDL_Color mark = Multiply(ToSdl(config_.placeholderMark), tint);
    Shapes::StrokeRoundedRect(renderer_, rect, radius, thickness, mark);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, mark.r, mark.g, mark.b, mark.a);
    const float inset = std::min(rect.w, rect.h) * 0.25f;
    SDL_RenderDrawLineF(renderer_, rect.x + inset, rect.y + inset, rect.x + rect.w - inset,
                        rect.y + rect.h - inset);
    SDL_RenderDrawLineF(renderer_, rect.x + rect.w - inset, rect.y + inset, rect.x + inset,
                        rect.y + rect.h - inset);
    ++stats_.placeholders;
}

void SceneRenderer::DrawText(const Engine::TextLabel& label, const SDL_FRect& rect) {
    const SDL_Color colour = ToSdl(label.TextColour());
    if (label.Text().empty() || colour.a == 0 || rect.w <= 0.0f)
        return;
    TextCache::Align align = TextCache::Align::Left;
    if (label.Alignment() == Engine::TextAlign::Center)
        align = TextCache::Align::Center;
    else if (label.Alignment() == Engine::TextAlign::Right)
        align = TextCache::Align::Right;

    const int size = PixelSize(label, viewport_.scale);
    const int wrapWidth = label.Wrap() ? std::max(1, static_cast<int>(rect.w)) : 0;
    TextCache::Block block = texts_.Get(label.Text(), label.Bold(), size, wrapWidth, align);
    if (block.texture == nullptr)
        return;
    // Half a pixel of slack: block widths are whole, so 100 in a rectangle of 99.6 still counts as
    // fitting.
    if (!label.Wrap() && static_cast<float>(block.width) > rect.w + 0.5f) {
        // One line that does not fit: smaller, within reason; then it is cut.
        const float share = rect.w / static_cast<float>(block.width);
        // Size 40 with a block of 200 in a width of 150 gives a share of 0.75 and size 30, as long
        // as MinTextShrink is not above that share. Rounding down favours fitting.
        const int smaller =
            std::max(FontCache::MinPixelSize,
                     static_cast<int>(static_cast<float>(size) * std::max(share, MinTextShrink)));
        TextCache::Block shrunk = texts_.Get(label.Text(), label.Bold(), smaller, 0, align);
        if (shrunk.texture != nullptr) {
            block = shrunk;
            ++stats_.shrunkTexts;
        }
    }

    const float width = static_cast<float>(block.width);
    const float height = static_cast<float>(block.height);
    // A block wider than its rectangle, 120 in 100, starts 10 pixels left of it when centred, so
    // the clip below cuts both ends; left-aligned text loses only its end.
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

    const bool tooWide = width > rect.w + 0.5f;
    if (tooWide)
        PushClip(rect);
    SDL_SetTextureColorMod(block.texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(block.texture, colour.a);
    // Whole pixels keep the glyphs as crisp as they were rasterised.
    const SDL_Rect target{Round(x), Round(y), block.width, block.height};
    SDL_RenderCopy(renderer_, block.texture, nullptr, &target);
    if (tooWide)
        PopClip();
    ++stats_.texts;
}

void SceneRenderer::DrawButtonState(const Engine::Button& button, const Engine::SceneObject& object,
                                    const SDL_FRect& rect) {
    if (!button.IsTappable())
        return;
    const auto* image = object.GetComponent<Engine::Image>();
    const float radius = image != nullptr ? image->CornerRadius() * viewport_.scale : 0.0f;
    if (button.IsPressed())
        Shapes::FillRoundedRect(renderer_, rect, radius, ToSdl(config_.pressed));
    else if (!button.IsInteractable())
        Shapes::FillRoundedRect(renderer_, rect, radius, ToSdl(config_.disabled));
    // focus_ is only compared, not dereferenced. A button that is hidden or not tappable does not
    // get here, and then no ring is drawn.
    if (&button == focus_) {
        focusFound_ = true;
        focusRect_ = rect;
        focusRadius_ = radius;
    }
}

void SceneRenderer::DrawFocusRing() {
    if (!focusFound_)
        return;
    // At least 2 pixels however small the scale. A button 100 wide with a ring of 4 gets an
    // outline 108 wide, its radius grown by 4 to match.
    const float width = std::max(2.0f, config_.focusWidth * viewport_.scale);
    const SDL_FRect outer{focusRect_.x - width, focusRect_.y - width, focusRect_.w + 2.0f * width,
                          focusRect_.h + 2.0f * width};
    // Dark outside, light inside: seen on light and dark panels alike.
    Shapes::StrokeRoundedRect(renderer_, outer, focusRadius_ + width, width, ToSdl(config_.focus));
    const float inner = std::max(1.0f, width / 2.0f);
    Shapes::StrokeRoundedRect(renderer_, focusRect_, focusRadius_, inner,
                              ToSdl(config_.focusInner));
}

void SceneRenderer::PushClip(const SDL_FRect& rect) {
    // Rounds outwards, so partly covered pixels stay visible. The width comes from the rounded
    // edges: x 10.8 and width 20.4 end at 31.2, giving 10 to 32, so 22.
    SDL_Rect clip{static_cast<int>(std::floor(rect.x)), static_cast<int>(std::floor(rect.y)), 0, 0};
    clip.w = static_cast<int>(std::ceil(rect.x + rect.w)) - clip.x;
    clip.h = static_cast<int>(std::ceil(rect.y + rect.h)) - clip.y;
    if (!clips_.empty()) {
        SDL_Rect both{};
        // Intersecting with the clip in force means a nested clip can only shrink. No overlap
        // gives an empty clip, by which DrawObject skips the children.
        if (SDL_IntersectRect(&clips_.back(), &clip, &both) == SDL_FALSE)
            both = {clip.x, clip.y, 0, 0};
        clip = both;
    }
    clips_.push_back(clip);
    SDL_RenderSetClipRect(renderer_, &clips_.back());
}

void SceneRenderer::PopClip() {
    if (!clips_.empty())
        clips_.pop_back();
    if (clips_.empty())
        SDL_RenderSetClipRect(renderer_, nullptr);
    else
        SDL_RenderSetClipRect(renderer_, &clips_.back());
}

}  // namespace Tarvic::Platform::Sdl
