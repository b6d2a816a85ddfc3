#include "frontends/shared/DrawList.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/Button.h"
#include "engine/Grid.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Plot.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/SceneWalker.h"
#include "engine/Spoken.h"
#include "engine/TerminalHint.h"
#include "engine/TextFit.h"
#include "engine/TextLabel.h"
#include "engine/TextMeasure.h"
#include "engine/TextScale.h"
#include "engine/Tip.h"

namespace Tarvic::Frontends::Shared {

namespace {

// Multiplies two colours channel by channel (a tint over a drawn colour).
Engine::Colour Multiply(Engine::Colour a, Engine::Colour b) {
    // Adding 127 before the division rounds to the nearest value, and 255 leaves the other channel
    // as it is: 168 with 128 gives 21631 / 255 = 84, and 168 with 255 stays 168.
    auto channel = [](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>((x * y + 127) / 255);
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

int Round(float value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace

DrawList::DrawList(DrawBackend& backend, DrawStyle style)
    : backend_(&backend), style_(std::move(style)) {
    Engine::TextMeasure::Install(this, [this](std::string_view text, float fontSize, bool bold) {
        // Measured at the size it is drawn at: small glyphs are not simply
        // large ones scaled down.
        const float scale = measureScale_ > 0.0f ? measureScale_ : 1.0f;
        const float size = fontSize * scale;
        const int pixels = size > 0.0f ? std::clamp(Round(size), DrawBackend::MinPixelSize,
                                                    DrawBackend::MaxPixelSize)
                                       : DrawBackend::MinPixelSize;
        return static_cast<float>(backend_->MeasureLine(text, bold, pixels)) / scale;
    });
}

DrawList::~DrawList() {
    Engine::TextMeasure::Uninstall(this);
}

int DrawList::PixelSize(const Engine::TextLabel& label, float scale) {
    const float size = label.FontSize() * scale;
    // Written as a negation so that a NaN size also ends here and never reaches the rounding.
    if (!(size > 0.0f))
        return DrawBackend::MinPixelSize;
    return std::clamp(Round(size), DrawBackend::MinPixelSize, DrawBackend::MaxPixelSize);
}

const Engine::Viewport& DrawList::UpdateLayout(Engine::Scene& scene, int outputWidth,
                                               int outputHeight) {
    measureScale_ =
        Engine::LayoutEngine::Fit(static_cast<float>(outputWidth), static_cast<float>(outputHeight))
            .scale;
    layout_.Update(scene, static_cast<float>(outputWidth), static_cast<float>(outputHeight));
    viewport_ = layout_.LastViewport();
    return viewport_;
}

bool DrawList::Update(Engine::Scene& scene, int outputWidth, int outputHeight) {
    if (valid_ && walkedRevision_ == scene.Revision() && walkedWidth_ == outputWidth &&
        walkedHeight_ == outputHeight && walkedFocus_ == focus_ &&
        walkedTextScale_ == Engine::TextScale::Generation())
        return false;
    Collect(scene, outputWidth, outputHeight);
    if (valid_ && walkedWidth_ == outputWidth && walkedHeight_ == outputHeight &&
        steps_ == drawn_) {
        // The same pixels as on screen: nothing to draw.
        Finish();
        ++unchanged_;
        return false;
    }
    return true;
}

void DrawList::Played() {
    // Swapped rather than copied: steps_ now holds the previous list, which the next Collect()
    // clears before use.
    std::swap(drawn_, steps_);
    ++draws_;
    Finish();
}

void DrawList::Finish() {
    walkedRevision_ = collectedRevision_;
    walkedWidth_ = collectedWidth_;
    walkedHeight_ = collectedHeight_;
    walkedFocus_ = collectedFocus_;
    walkedTextScale_ = collectedTextScale_;
    valid_ = true;
}

// Goes by the screen rectangle of the last walk: one at x 100 and 800 wide in an output 1000 wide
// leaves bars on both sides.
bool DrawList::Letterboxed(int outputWidth, int outputHeight) const {
    return screen_.x > 0 || screen_.y > 0 || screen_.w < outputWidth || screen_.h < outputHeight;
}

int DrawList::Pixels(float referenceLength) const {
    return std::max(0, Round(referenceLength * viewport_.scale));
}

void DrawList::Collect(Engine::Scene& scene, int outputWidth, int outputHeight) {
    UpdateLayout(scene, outputWidth, outputHeight);
    collectedRevision_ = scene.Revision();
    collectedWidth_ = outputWidth;
    collectedHeight_ = outputHeight;
    collectedFocus_ = focus_;
    collectedTextScale_ = Engine::TextScale::Generation();
    ++walks_;
    stats_ = {};
    focusFound_ = false;
    steps_.clear();
    clips_.clear();
    // Fits not asked for during the last walk go.
    const auto forgetUnused = [](auto& fits) {
        for (auto it = fits.begin(); it != fits.end();) {
            if (!it->second.used) {
                it = fits.erase(it);
            } else {
                it->second.used = false;
                ++it;
            }
        }
    };
    forgetUnused(fitted_);
    forgetUnused(sized_);
    gridSizes_.clear();

    const Engine::Rect reference{0.0f, 0.0f, Engine::LayoutEngine::ReferenceWidth,
                                 Engine::LayoutEngine::ReferenceHeight};
    const Engine::Rect screen = viewport_.ToPixels(reference);
    screen_ = PixelRect::Snap(screen);
    Fill(screen_, 0, style_.screen);
    PushClip(screen);
    pending_.clear();
    mirrorPieces_.clear();
    mirrorOpen_.clear();
    mirrorDialogs_.clear();
    mirrorBlockers_.clear();
    mirroredScene_ = &scene;
    DrawTree(scene.Root());
    if (mirrored_) {
        MirrorFinish();
    } else if (!mirror_.empty()) {
        mirror_.clear();
        ++mirrorRevision_;
    }
    DrawFocusRing();
    PopClip();
    Cull();
}

void DrawList::Add(DrawStep step) {
    step.element = drawing_;
    if (!clips_.empty()) {
        const PixelRect bounds = step.Bounds();
        const PixelRect both = bounds.Intersect(clips_.back());
        if (both.Empty())
            return;  // clipped away
        // Marked as clipped only when it reaches outside. Equality ignores the clip of an
        // unclipped step, so a clip that moves without cutting anything causes no redraw.
        step.clipped = !clips_.back().Contains(bounds);
        if (step.clipped)
            step.clip = clips_.back();
        // A fill 100 wide under a clip that leaves 60 simply becomes 60 wide. A rounded one must
        // keep its rectangle and its clip, or its corners would move to the cut edge.
        if (step.clipped && step.kind == DrawStep::Kind::Fill && step.radius == 0) {
            // A plain rectangle cut is just a smaller one.
            step.rect = both;
            step.clipped = false;
        }
    }
    steps_.push_back(std::move(step));
}

void DrawList::Cull() {
    // A step whose pixels an opaque step drawn later paints over shows nothing.
    std::vector<PixelRect> painted;
    painted.reserve(steps_.size());
    for (const DrawStep& step : steps_)
        painted.push_back(step.Painted());
    std::vector<bool> hidden(steps_.size(), false);
    // Goes from the topmost step down. A hidden step need not be tried as a cover: whatever it
    // contains is also contained by the step that hides it. Only single covers count, so two
    // opaque halves side by side do not hide a step that spans both.
    for (std::size_t cover = steps_.size(); cover-- > 0;) {
        if (hidden[cover] || !steps_[cover].Opaque())
            continue;
        for (std::size_t below = 0; below < cover; ++below) {
            if (!hidden[below] && painted[cover].Contains(painted[below]))
                hidden[below] = true;
        }
    }
    // Closes the gaps in place and keeps the order, which decides what lies on top.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        if (!hidden[i]) {
            if (kept != i)
                steps_[kept] = std::move(steps_[i]);
            ++kept;
        }
    }
    steps_.resize(kept);
}

void DrawList::Fill(const PixelRect& rect, int radius, Engine::Colour colour) {
    if (rect.Empty() || colour.a == 0)
        return;
    DrawStep step;
    step.kind = DrawStep::Kind::Fill;
    step.rect = rect;
    step.radius = radius;
    step.colour = colour;
    Add(std::move(step));
}

void DrawList::Stroke(const PixelRect& rect, int radius, int thickness, Engine::Colour colour) {
    if (rect.Empty() || thickness <= 0 || colour.a == 0)
        return;
    DrawStep step;
    step.kind = DrawStep::Kind::Stroke;
    step.rect = rect;
    step.radius = radius;
    step.thickness = thickness;
    step.colour = colour;
    Add(std::move(step));
}

void DrawList::DrawTree(const Engine::SceneObject& root) {
    using Element = Engine::SceneWalker::Element;
    // An element the last pass did not place is not on screen, nor its subtree.
    const auto unplaced = [](const Element& element) {
        return element.layout != nullptr && element.placed == nullptr;
    };
    const auto clips = [](const Element& element) {
        return element.placed != nullptr && element.layout->ClipsChildren();
    };
    Engine::SceneWalker::Walk(
        root,
        [&](const Element& element) {
            if (unplaced(element))
                return false;
            const Engine::Rect pixels = viewport_.ToPixels(element.area);
            drawing_ = &element.object;
            if (mirrored_)
                MirrorEnter(element.object, element.placed, pixels);
            if (const auto* image = element.object.GetComponent<Engine::Image>())
                DrawImage(*image, pixels);
            if (const auto* plot = element.object.GetComponent<Engine::Plot>())
                DrawPlot(*plot, pixels);
            if (const auto* label = element.object.GetComponent<Engine::TextLabel>())
                DrawText(*label, pixels);
            if (!clips(element))
                return true;
            PushClip(pixels);
            // Nothing of a subtree clipped away entirely can show.
            return !clips_.back().Empty();
        },
        [&](const Element& element) {
            if (unplaced(element))
                return;
            if (clips(element))
                PopClip();
            drawing_ = &element.object;
            if (const auto* button = element.object.GetComponent<Engine::Button>())
                DrawButtonState(*button, element.object, viewport_.ToPixels(element.area));
            if (mirrored_)
                MirrorLeave(element.object);
        });
    drawing_ = nullptr;
}

void DrawList::DrawImage(const Engine::Image& image, const Engine::Rect& rect) {
    const Engine::Colour tint = image.Tint();
    const float fill = image.IsFilled() ? image.ClampedFill() : 1.0f;
    if (fill <= 0.0f || tint.a == 0 || rect.width <= 0.0f || rect.height <= 0.0f)
        return;
    const int radius = Pixels(image.CornerRadius());
    const Engine::Rect part{rect.x, rect.y, rect.width * fill, rect.height};
    if (!image.HasPicture()) {
        // A panel; a filled one shows its left part.
        Fill(PixelRect::Snap(part), radius, tint);
        ++stats_.panels;
        return;
    }
    const PixelRect whole = PixelRect::Snap(rect);
    const Platform::Picture& picture = image.Picture();
    // Rasterised at the size it covers, so that it is copied pixel for pixel.
    DrawBackend::PictureInfo info;
    // A placeholder picture is never handed to the back end; info keeps its defaults and the
    // crossed box is drawn below.
    if (!picture.IsPlaceholder())
        info = backend_->PreparePicture(picture.file, whole.w, whole.h);
    // Must come before the drawable test, or a picture still loading could flash up as a crossed
    // box.
    if (info.pending)
        return;
    if (!info.drawable) {
        DrawPlaceholder(part, tint);
        return;
    }
    DrawStep step;
    step.kind = DrawStep::Kind::Picture;
    step.content = picture.file.string();
    // The size of the whole element, not of the filled part, so a bar that fills keeps asking for
    // the same rasterised picture and only its rectangles change.
    step.width = whole.w;
    step.height = whole.h;
    step.colour = tint;
    // Without blending the step counts as opaque and lets Cull() drop what it covers, so both the
    // picture and the tint must be fully opaque.
    step.blend = !info.opaque || tint.a != 255;
    // The same fraction is cut from both rectangles, each in its own pixels: at a fill of 0.25, a
    // picture rasterised 400 wide shows its left 100 on 50 of the element's 200 pixels. A sliver
    // that rounds to no output pixels is dropped below.
    step.source = {0, 0, std::max(1, Round(static_cast<float>(info.width) * fill)), info.height};
    step.rect = {whole.x, whole.y, Round(static_cast<float>(whole.w) * fill), whole.h};
    if (step.rect.Empty())
        return;
    Add(std::move(step));
    ++stats_.pictures;
}

void DrawList::DrawPlaceholder(const Engine::Rect& area, Engine::Colour tint) {
    // A missing picture shows as a crossed box, so that it is noticed and the
    // layout still reads.
    const PixelRect rect = PixelRect::Snap(area);
    if (rect.Empty())
        return;
    // All measures follow the shorter side: for 100 pixels the radius is 12, the border 4, the
    // fill's inset 2 and the cross starts 25 in from the edges.
    const int side = std::min(rect.w, rect.h);
    const int radius = Round(static_cast<float>(side) * 0.12f);
    const int thickness = std::max(1, Round(static_cast<float>(side) * 0.04f));
    // The fill stays inside the border, so that no edge of it peeks out.
    const int half = thickness / 2;
    Fill({rect.x + half, rect.y + half, rect.w - 2 * half, rect.h - 2 * half}, radius,
         Multiply(style_.placeholder, tint));
    const Engine::Colour mark = Multiply(style_.placeholderMark, tint);
    Stroke(rect, radius, thickness, mark);
    const int inset = side / 4;
    const int left = rect.x + inset;
    const int right = rect.x + rect.w - 1 - inset;
    const int top = rect.y + inset;
    const int bottom = rect.y + rect.h - 1 - inset;
    // These hold two end points each, not a corner and a size, as a Line step expects; hence the
    // last pixel, with its - 1, for right and bottom.
    for (const PixelRect& line :
         {PixelRect{left, top, right, bottom}, PixelRect{right, top, left, bottom}}) {
        DrawStep step;
        step.kind = DrawStep::Kind::Line;
        step.rect = line;
        step.colour = mark;
        Add(std::move(step));
    }
    ++stats_.placeholders;
}

void DrawList::DrawPlot(const Engine::Plot& plot, const Engine::Rect& rect) {
    if (rect.width <= 0.0f || rect.height <= 0.0f)
        return;
    const auto at = [&](const Engine::Plot::Point& point) {
        return PixelPoint{Round(rect.x + std::clamp(point.x, 0.0f, 1.0f) * rect.width),
                          Round(rect.y + std::clamp(point.y, 0.0f, 1.0f) * rect.height)};
    };
    for (const Engine::Plot::Shape& shape : plot.Shapes()) {
        if (shape.colour.a == 0 || shape.points.empty())
            continue;
        DrawStep step;
        step.colour = shape.colour;
        step.points.reserve(shape.points.size());
        for (const auto& point : shape.points) {
            const PixelPoint pixel = at(point);
            // Points that land on the same pixel add nothing.
            if (step.points.empty() || !(step.points.back() == pixel))
                step.points.push_back(pixel);
        }
        int left = step.points.front().x;
        int right = left;
        int top = step.points.front().y;
        int bottom = top;
        for (const PixelPoint& point : step.points) {
            left = std::min(left, point.x);
            right = std::max(right, point.x);
            top = std::min(top, point.y);
            bottom = std::max(bottom, point.y);
        }
        if (shape.kind == Engine::Plot::Shape::Kind::Line) {
            if (step.points.size() < 2)
                continue;
            step.kind = DrawStep::Kind::Polyline;
            step.thickness = std::max(1, Pixels(shape.thickness));
            const int half = (step.thickness + 1) / 2;
            step.rect = {left - half, top - half, right - left + 2 * half + 1,
                         bottom - top + 2 * half + 1};
        } else {
            step.kind = DrawStep::Kind::Area;
            step.baseline = at({0.0f, shape.baseline}).y;
            top = std::min(top, step.baseline);
            bottom = std::max(bottom, step.baseline);
            step.rect = {left, top, right - left + 1, bottom - top + 1};
            if (right <= left)
                continue;
        }
        Add(std::move(step));
        ++stats_.shapes;
    }
}

std::string DrawList::FitText(const Engine::TextLabel& label, int pixelSize, int width, int height,
                              bool* split) {
    if (width <= 0)
        return label.Text();
    const Fitted& fitted = Fit(label, pixelSize, width, height);
    if (fitted.cut)
        ++stats_.cutTexts;
    if (split != nullptr)
        *split = fitted.split;
    return fitted.text;
}

const DrawList::Fitted& DrawList::Fit(const Engine::TextLabel& label, int pixelSize, int width,
                                      int height) {
    // The lines the element holds: half a line of slack, as descenders of
    // the last line may touch its edge.
    int lines = 1;
    int lineHeight = 0;
    if (label.Wrap()) {
        lineHeight = LineHeight(label, pixelSize);
        lines = std::max(1, (height + pixelSize / 2) / lineHeight);
    }
    // Looked up by a view of the text: no copy of it on a hit.
    const int breaks = Engine::TextFit::BreaksGeneration();
    if (auto found = fitted_.find(std::make_tuple(std::string_view(label.Text()), label.Bold(),
                                                  pixelSize, width, lines, breaks));
        found != fitted_.end()) {
        found->second.used = true;
        return found->second;
    }
    const Engine::TextFit::Result result =
        Engine::TextFit::Fit(label.Text(), width, lines, [&](std::string_view line) {
            return backend_->MeasureLine(line, label.Bold(), pixelSize);
        });
    return fitted_
        .emplace(std::make_tuple(label.Text(), label.Bold(), pixelSize, width, lines, breaks),
                 Fitted{result.text, result.cut, result.split, true, result.lines, lineHeight})
        .first->second;
}

int DrawList::LineHeight(const Engine::TextLabel& label, int pixelSize) const {
    return std::max(1, backend_
                           ->MeasureText("Ag", label.Bold(), pixelSize, 0, Engine::TextAlign::Left,
                                         label.TextColour())
                           .height);
}

bool DrawList::Whole(const Engine::TextLabel& label, int pixelSize, int width, int height) {
    const Fitted& fitted = Fit(label, pixelSize, width, height);
    if (fitted.cut || fitted.split)
        return false;
    // Inside its element's height: a neighbour may start right below it.
    const int lineHeight = fitted.lineHeight > 0 ? fitted.lineHeight : LineHeight(label, pixelSize);
    return fitted.lines * lineHeight <= height;
}

int DrawList::OneLineSize(const Engine::TextLabel& label, int top, int least, int width,
                          int height) {
    // A wrapped text allowed below its size reads better a little smaller on
    // one line than with a word or two on a second.
    if (!(label.LeastFontSize() > 0.0f) || !label.Wrap())
        return 0;
    if (Fit(label, top, width, height).lines <= 1 && Whole(label, top, width, height))
        return 0;
    for (int candidate = top; candidate >= least; --candidate) {
        const Fitted& fitted = Fit(label, candidate, width, 1);
        if (!fitted.cut && !fitted.split && LineHeight(label, candidate) <= height)
            return candidate;
    }
    return 0;
}

int DrawList::ChosenSize(const Engine::TextLabel& label, float scale, int width, int height) {
    const int top = PixelSize(label, scale);
    // Down to the data file's size, or to the least the data file allows.
    const float leastSize = label.LeastFontSize() > 0.0f
                                ? std::min(label.LeastFontSize(), label.DataFontSize())
                                : label.DataFontSize();
    const float dataSize = leastSize * scale;
    const int least = dataSize > 0.0f
                          ? std::clamp(static_cast<int>(std::ceil(dataSize - 0.01f)),
                                       DrawBackend::MinPixelSize, DrawBackend::MaxPixelSize)
                          : DrawBackend::MinPixelSize;
    if (width <= 0 || least >= top)
        return top;
    const auto align = static_cast<int>(label.VerticalAlignment());
    if (auto found = sized_.find(std::make_tuple(std::string_view(label.Text()), label.Bold(), top,
                                                 least, width, height, align));
        found != sized_.end()) {
        found->second.used = true;
        return found->second.pixelSize;
    }
    int size = top;
    if (const int oneLine = OneLineSize(label, top, least, width, height); oneLine > 0) {
        size = oneLine;
    } else if (!Whole(label, top, width, height)) {
        // The largest size that is whole; the data file's when none is.
        int low = least;
        int high = top - 1;
        size = least;
        while (low <= high) {
            const int middle = (low + high) / 2;
            if (Whole(label, middle, width, height)) {
                size = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
    }
    sized_.emplace(std::make_tuple(label.Text(), label.Bold(), top, least, width, height, align),
                   Sized{size, true});
    return size;
}

int DrawList::GridSize(const Engine::TextLabel& label, float scale, int own) {
    // The tile of a grid the label is in (or the button of a row whose
    // buttons share their texts' size), and where in the tile.
    const auto shares = [](const Engine::SceneObject& group) {
        if (group.GetComponent<Engine::Grid>() != nullptr)
            return true;
        const auto* layout = group.GetComponent<Engine::Layout>();
        return layout != nullptr && layout->SharesTextSize();
    };
    const Engine::SceneObject* tile = &label.Owner();
    const Engine::SceneObject* grid = tile->Parent();
    while (grid != nullptr && !shares(*grid)) {
        tile = grid;
        grid = grid->Parent();
    }
    if (grid == nullptr)
        return own;
    const std::string ownPath = label.Owner().Path();
    const std::string tilePath = tile->Path();
    const std::string inside =
        ownPath.size() > tilePath.size() ? ownPath.substr(tilePath.size() + 1) : std::string();
    auto key = std::make_pair(grid, inside);
    if (auto found = gridSizes_.find(key); found != gridSizes_.end())
        return std::min(own, found->second);
    int shared = own;
    for (const auto& other : grid->Children()) {
        if (!other->IsShownSelf())
            continue;
        const Engine::SceneObject* same = inside.empty() ? other.get() : other->FindChild(inside);
        const auto* text = same != nullptr ? same->GetComponent<Engine::TextLabel>() : nullptr;
        const auto* layout = same != nullptr ? same->GetComponent<Engine::Layout>() : nullptr;
        if (text == nullptr || layout == nullptr || !layout->HasRect() || text->Text().empty() ||
            !same->IsActiveInHierarchy())
            continue;
        const Engine::Rect box = layout->PixelRect();
        shared = std::min(shared, ChosenSize(*text, scale, std::max(1, static_cast<int>(box.width)),
                                             static_cast<int>(box.height)));
    }
    gridSizes_.emplace(std::move(key), shared);
    return shared;
}

DrawList::SizedText DrawList::FitSized(const Engine::TextLabel& label, float scale, int width,
                                       int height) {
    const int top = PixelSize(label, scale);
    if (width <= 0)
        return {label.Text(), top};
    // At normal size only a label the data file lets shrink looks for a size.
    const bool larger = Engine::TextScale::Percent() > 100;
    if (!larger && !(label.LeastFontSize() > 0.0f))
        return {FitText(label, top, width, height), top};
    int size = ChosenSize(label, scale, width, height);
    // Larger, the same text of every tile of a grid (the names) shares one size.
    if (larger)
        size = GridSize(label, scale, size);
    return {FitText(label, size, width, height), size};
}

void DrawList::DrawText(const Engine::TextLabel& label, const Engine::Rect& rect) {
    const Engine::Colour colour = label.TextColour();
    if (label.Text().empty() || colour.a == 0 || rect.width <= 0.0f)
        return;
    const Engine::TextAlign align = label.Alignment();
    SizedText fitted = FitSized(label, viewport_.scale, std::max(1, static_cast<int>(rect.width)),
                                static_cast<int>(rect.height));
    const int size = fitted.pixelSize;
    std::string text = std::move(fitted.text);
    // The lines are broken already: the back end breaks only at their ends.
    const DrawBackend::TextSize block =
        backend_->MeasureText(text, label.Bold(), size, 0, align, colour);
    if (block.width <= 0 || block.height <= 0)
        return;

    const float width = static_cast<float>(block.width);
    const float height = static_cast<float>(block.height);
    float x = rect.x;
    if (align == Engine::TextAlign::Center)
        x = rect.x + (rect.width - width) / 2.0f;
    else if (align == Engine::TextAlign::Right)
        x = rect.x + rect.width - width;
    float y = rect.y + (rect.height - height) / 2.0f;
    if (label.VerticalAlignment() == Engine::VerticalAlign::Top)
        y = rect.y;
    else if (label.VerticalAlignment() == Engine::VerticalAlign::Bottom)
        y = rect.y + rect.height - height;

    // A line may still be a pixel or two wider than its box (rounding).
    const bool tooWide = width > rect.width + 0.5f;
    if (tooWide)
        PushClip(rect);
    // Whole pixels keep the glyphs as crisp as they were rasterised.
    DrawStep step;
    step.kind = DrawStep::Kind::Text;
    step.content = std::move(text);
    step.bold = label.Bold();
    step.height = size;
    step.width = 0;
    step.align = align;
    step.colour = colour;
    step.rect = {Round(x), Round(y), block.width, block.height};
    step.label = &label;
    const std::size_t before = steps_.size();
    Add(std::move(step));
    if (mirrored_ && steps_.size() > before)
        MirrorText(label.Text(), steps_.back().rect);
    if (tooWide)
        PopClip();
    ++stats_.texts;
}

void DrawList::DrawButtonState(const Engine::Button& button, const Engine::SceneObject& object,
                               const Engine::Rect& rect) {
    if (!button.IsTappable())
        return;
    const auto* image = object.GetComponent<Engine::Image>();
    // Takes the image's corners, so the overlay does not stick out of a rounded panel.
    const int radius = image != nullptr ? Pixels(image->CornerRadius()) : 0;
    const PixelRect pixels = PixelRect::Snap(rect);
    if (button.IsPressed())
        Fill(pixels, radius, style_.pressed);
    else if (!button.IsInteractable())
        Fill(pixels, radius, style_.disabled);
    // Only noted here, because the ring has to wait until the whole tree is drawn. A focused
    // button that is not tappable or not reached by the walk gets no ring.
    if (&button == focus_) {
        focusFound_ = true;
        focusRect_ = pixels;
        focusRadius_ = radius;
    }
}

void DrawList::DrawFocusRing() {
    if (!focusFound_)
        return;
    const int width = std::max(2, Pixels(style_.focusWidth));
    // Grows by the ring's width on each side: with a width of 4, a 100x40 button gets a 108x48
    // ring. The radius grows by as much, which keeps the corners parallel.
    const PixelRect outer{focusRect_.x - width, focusRect_.y - width, focusRect_.w + 2 * width,
                          focusRect_.h + 2 * width};
    // Dark outside, light inside: seen on light and dark panels alike.
    Stroke(outer, focusRadius_ + width, width, style_.focus);
    Stroke(focusRect_, focusRadius_, std::max(1, width / 2), style_.focusInner);
}

void DrawList::PushClip(const Engine::Rect& rect) {
    PixelRect clip = PixelRect::Cover(rect);
    // Each entry is already cut by those around it, so the top one alone is the full clip.
    if (!clips_.empty())
        clip = clips_.back().Intersect(clip);
    clips_.push_back(clip);
}

void DrawList::PopClip() {
    if (!clips_.empty())
        clips_.pop_back();
}

namespace {

// The shown child with a filled picture (a bar), if any.
const Engine::Image* BarAmong(const Engine::SceneObject& object) {
    for (const auto& child : object.Children()) {
        if (!child->IsShownSelf())
            continue;
        if (const auto* image = child->GetComponent<Engine::Image>(); image && image->IsFilled())
            return image;
    }
    return nullptr;
}

// It or a child shows a text (which says what a sign would).
bool HasText(const Engine::SceneObject& object) {
    if (object.GetComponent<Engine::TextLabel>() != nullptr)
        return true;
    return std::any_of(object.Children().begin(), object.Children().end(), [](const auto& child) {
        return child->template GetComponent<Engine::TextLabel>() != nullptr;
    });
}

void Join(std::string& into, const std::string& piece) {
    if (piece.empty())
        return;
    if (!into.empty())
        into += ' ';
    into += piece;
}

}  // namespace

void DrawList::MirrorEnter(const Engine::SceneObject& object, const Engine::Rect* placed,
                           const Engine::Rect& pixels) {
    const auto here = static_cast<int>(pending_.size());
    // Snapped only for what is written down: most elements write nothing.
    std::optional<PixelRect> snapped;
    const auto rect = [&]() -> const PixelRect& {
        if (!snapped)
            snapped = PixelRect::Snap(pixels);
        return *snapped;
    };
    if (placed != nullptr) {
        if (const auto* layout = object.GetComponent<Engine::Layout>(); layout->BlocksTaps())
            mirrorBlockers_.push_back({here, rect()});
    }
    const int dialog = mirrorDialogs_.empty() ? -1 : mirrorDialogs_.back();
    // Read from their slots: a cast for each kind asked would cost more than
    // the rest of the mirror's walk.
    const Engine::Spoken* spoken = object.GetComponent<Engine::Spoken>();
    const Engine::Tip* tip = object.GetComponent<Engine::Tip>();
    const auto add = [&](MirrorNode::Role role) -> Pending& {
        Pending& node = pending_.emplace_back();
        node.role = role;
        node.element = &object;
        node.parent = dialog;
        node.rect = rect();
        node.end = static_cast<int>(pending_.size());
        return node;
    };
    const auto open = [&](MirrorNode::Role role) -> Pending& {
        Pending& node = add(role);
        mirrorOpen_.push_back({&object, static_cast<int>(pending_.size()) - 1});
        return node;
    };
    if (spoken != nullptr && !spoken->Announcement().empty()) {
        Pending& node = add(MirrorNode::Role::Announcement);
        node.name = &spoken->Announcement();
        node.urgent = spoken->Urgent();
    }
    if (mirroredScene_ != nullptr) {
        if (const auto kind = mirroredScene_->Screens().KindOf(object)) {
            Pending& node = open(MirrorNode::Role::Dialog);
            node.modal = *kind == Engine::ScreenStack::Kind::Popup;
            if (spoken != nullptr && !spoken->Name().empty())
                node.name = &spoken->Name();
            mirrorDialogs_.push_back(static_cast<int>(pending_.size()) - 1);
        }
    }
    if (const auto* button = object.GetComponent<Engine::Button>();
        button && button->IsTappable()) {
        Pending& node = open(MirrorNode::Role::Button);
        node.disabled = !button->IsInteractable();
        node.focused = button == focus_;
        node.fallback = &object.Name();
        if (spoken != nullptr) {
            if (!spoken->Name().empty())
                node.name = &spoken->Name();
            node.state = &spoken->State();
        }
    } else if (const Engine::Image* bar = BarAmong(object)) {
        Pending& node = open(MirrorNode::Role::Progress);
        // In whole hundredths, as it is read: a bar that fills by less reads the same.
        node.value = std::round(bar->ClampedFill() * 100.0f) / 100.0f;
        if (spoken != nullptr)
            node.state = &spoken->Name();
    }
    // A picture's name, and a sign in words ("(new)"), read as text.
    if (tip != nullptr && !tip->Text().empty())
        MirrorText(tip->Text(), rect());
    if (const auto* hint = object.GetComponent<Engine::TerminalHint>();
        hint && !hint->Caption().empty() && !hint->Glyph().empty() && !HasText(object))
        MirrorText(hint->Glyph(), rect());
}

void DrawList::MirrorText(const std::string& text, const PixelRect& rect) {
    // Inside a button or a bar it is theirs: the button's name, the bar's value.
    if (!mirrorOpen_.empty()) {
        const int holder = mirrorOpen_.back().node;
        const MirrorNode::Role role = pending_[static_cast<std::size_t>(holder)].role;
        if (role == MirrorNode::Role::Button || role == MirrorNode::Role::Progress) {
            mirrorPieces_.push_back({holder, &text});
            return;
        }
    }
    const int dialog = mirrorDialogs_.empty() ? -1 : mirrorDialogs_.back();
    Pending& node = pending_.emplace_back();
    node.role = MirrorNode::Role::Text;
    node.element = drawing_;
    node.parent = dialog;
    node.rect = rect;
    node.name = &text;
    node.drawnName = true;
    node.end = static_cast<int>(pending_.size());
    // A dialog with no name of its own is titled by its first text.
    if (dialog >= 0) {
        Pending& holder = pending_[static_cast<std::size_t>(dialog)];
        if (holder.name == nullptr) {
            holder.name = &text;
            holder.drawnName = true;
        }
    }
}

void DrawList::MirrorLeave(const Engine::SceneObject& object) {
    while (!mirrorOpen_.empty() && mirrorOpen_.back().object == &object) {
        const auto index = static_cast<std::size_t>(mirrorOpen_.back().node);
        mirrorOpen_.pop_back();
        pending_[index].end = static_cast<int>(pending_.size());
        if (pending_[index].role == MirrorNode::Role::Dialog)
            mirrorDialogs_.pop_back();
    }
}

namespace {

// Each field written only where it differs from the last walk's, which
// tells whether anything did.
template <typename T>
void Put(T& into, const T& value, bool& changed) {
    if (into == value)
        return;
    into = value;
    changed = true;
}

// A text as read; the lines of a drawn one are read as one.
void PutText(std::string& into, const std::string* text, bool oneLine, bool& changed) {
    const std::string_view from = text != nullptr ? std::string_view(*text) : std::string_view();
    const auto same = [oneLine](char a, char b) { return (oneLine && a == '\n' ? ' ' : a) == b; };
    if (into.size() == from.size() && std::equal(from.begin(), from.end(), into.begin(), same))
        return;
    into.assign(from);
    if (oneLine)
        std::replace(into.begin(), into.end(), '\n', ' ');
    changed = true;
}

}  // namespace

void DrawList::MirrorFinish() {
    // Left out: what lies under an element drawn after it that blocks taps.
    // Only what stays is put into words, over the last walk's nodes.
    mirrorKept_.assign(pending_.size(), -1);
    bool changed = false;
    std::size_t count = 0;
    // The texts of each button and bar, in walk order.
    const auto byNode = [](const Piece& a, const Piece& b) { return a.node < b.node; };
    if (!std::is_sorted(mirrorPieces_.begin(), mirrorPieces_.end(), byNode))
        std::stable_sort(mirrorPieces_.begin(), mirrorPieces_.end(), byNode);
    auto piece = mirrorPieces_.begin();
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const Pending& node = pending_[i];
        const auto first = piece;
        while (piece != mirrorPieces_.end() && piece->node == static_cast<int>(i))
            ++piece;
        const PixelRect& r = node.rect;
        const int cx = r.x + r.w / 2;
        const int cy = r.y + r.h / 2;
        const bool covered =
            std::any_of(mirrorBlockers_.begin(), mirrorBlockers_.end(), [&](const auto& blocker) {
                const PixelRect& b = blocker.rect;
                return blocker.at >= node.end && cx >= b.x && cx < b.Right() && cy >= b.y &&
                       cy < b.Bottom();
            });
        if (covered)
            continue;
        // Under the nearest enclosing dialog that stays.
        int parent = node.parent;
        while (parent >= 0 && mirrorKept_[static_cast<std::size_t>(parent)] < 0)
            parent = pending_[static_cast<std::size_t>(parent)].parent;
        mirrorKept_[i] = static_cast<int>(count);
        if (count == mirror_.size()) {
            mirror_.emplace_back();
            changed = true;
        }
        MirrorNode& out = mirror_[count++];
        Put(out.role, node.role, changed);
        Put(out.element, node.element, changed);
        Put(out.parent, parent >= 0 ? mirrorKept_[static_cast<std::size_t>(parent)] : -1, changed);
        Put(out.rect, node.rect, changed);
        Put(out.value, node.value, changed);
        Put(out.modal, node.modal, changed);
        Put(out.disabled, node.disabled, changed);
        Put(out.focused, node.focused, changed);
        Put(out.urgent, node.urgent, changed);
        PutText(out.state, node.state, false, changed);
        const bool joined = node.role == MirrorNode::Role::Progress ||
                            (node.role == MirrorNode::Role::Button && node.name == nullptr);
        if (!joined) {
            PutText(out.name, node.name, node.drawnName, changed);
            continue;
        }
        // A button's name, or a bar's value, from the texts drawn inside.
        mirrorWords_.clear();
        for (auto it = first; it != piece; ++it)
            Join(mirrorWords_, *it->text);
        if (mirrorWords_.empty() && node.fallback != nullptr)
            mirrorWords_ = *node.fallback;
        PutText(out.name, &mirrorWords_, false, changed);
    }
    if (count != mirror_.size()) {
        mirror_.resize(count);
        changed = true;
    }
    if (changed)
        ++mirrorRevision_;
    mirroredScene_ = nullptr;
}

}  // namespace Tarvic::Frontends::Shared
