#include "engine/LayoutEngine.h"

#include <algorithm>
#include <vector>

#include "engine/Layout.h"
#include "engine/LayoutGroup.h"
#include "engine/Scene.h"
#include "engine/TextMeasure.h"
#include "engine/TextScale.h"

namespace Tarvic::Engine {

Rect Viewport::ToPixels(const Rect& reference) const {
    return {reference.x * scale + offsetX, reference.y * scale + offsetY, reference.width * scale,
            reference.height * scale};
}

Vec2 Viewport::ToPixels(Vec2 reference) const {
    return {reference.x * scale + offsetX, reference.y * scale + offsetY};
}

Vec2 Viewport::ToReference(Vec2 pixels) const {
    if (scale <= 0.0f)
        return {-1.0f, -1.0f};
    return {(pixels.x - offsetX) / scale, (pixels.y - offsetY) / scale};
}

Viewport LayoutEngine::Fit(float outputWidth, float outputHeight) {
    // The negated tests also catch NaN. The zero scale returned here is what ToReference checks
    // before dividing.
    if (!(outputWidth > 0.0f) || !(outputHeight > 0.0f))
        return {0.0f, 0.0f, 0.0f};
    // The smaller ratio wins so that both sides fit: an output of 1440 x 1280 gives min(2, 1) = 1,
    // leaving a bar of (1440 - 720) / 2 = 360 on the left and right.
    const float scale = std::min(outputWidth / ReferenceWidth, outputHeight / ReferenceHeight);
    return {scale, (outputWidth - ReferenceWidth * scale) / 2.0f,
            (outputHeight - ReferenceHeight * scale) / 2.0f};
}

namespace {

struct Pass {
    Viewport viewport;
    std::vector<LayoutGroup::Placement> scratch;
};

void Visit(SceneObject& object, const Rect& rect, Pass& pass);

// A group on the object takes over completely: the children's rectangles are the ones it returns,
// and Place is not called from here.
void LayOutChildren(SceneObject& object, const Rect& rect, Pass& pass) {
    if (auto* group = object.GetComponent<LayoutGroup>()) {
        // The scratch vector is shared down the tree: take this level's part out.
        const std::size_t begin = pass.scratch.size();
        group->Arrange(rect, pass.scratch);
        // Copied out because nested groups append to the same vector while these children are
        // visited, which could reallocate it and invalidate references into it.
        const std::vector<LayoutGroup::Placement> placed(
            pass.scratch.begin() + static_cast<std::ptrdiff_t>(begin), pass.scratch.end());
        pass.scratch.resize(begin);
        for (const auto& placement : placed)
            Visit(*placement.child, placement.rect, pass);
        return;
    }
    for (const auto& child : object.Children()) {
        if (!child->IsShownSelf())
            continue;
        // A child without a Layout passes the parent's rectangle on unchanged, so its own children
        // are placed as if it were not there.
        const Layout* layout = child->GetComponent<Layout>();
        Visit(*child, layout != nullptr ? layout->Place(rect) : rect, pass);
    }
}

}  // namespace

// Friend of Layout: the pass is the only writer of computed rectangles.
class LayoutWriter {
public:
    static void Store(Layout& layout, const Rect& rect, const Viewport& viewport) {
        layout.hasRect_ = true;
        layout.rect_ = rect;
        layout.pixelRect_ = viewport.ToPixels(rect);
    }
    // Clears the flag through the whole subtree, whether or not the objects below are themselves
    // shown, and leaves the old rectangles in place.
    static void Forget(SceneObject& object) {
        if (auto* layout = object.GetComponent<Layout>())
            layout->hasRect_ = false;
        for (const auto& child : object.Children())
            Forget(*child);
    }
};

namespace {

void Visit(SceneObject& object, const Rect& rect, Pass& pass) {
    if (auto* layout = object.GetComponent<Layout>())
        LayoutWriter::Store(*layout, rect, pass.viewport);
    LayOutChildren(object, rect, pass);
}

// Stops at the first hidden object on each branch, since Forget covers everything beneath it.
void ForgetHidden(SceneObject& object) {
    for (const auto& child : object.Children()) {
        if (!child->IsShownSelf())
            LayoutWriter::Forget(*child);
        else
            ForgetHidden(*child);
    }
}

}  // namespace

Viewport LayoutEngine::Compute(SceneObject& root, float outputWidth, float outputHeight) {
    Pass pass{Fit(outputWidth, outputHeight), {}};
    // The walk below never reaches hidden objects, so without this step they would go on reporting
    // a rectangle from an earlier pass.
    ForgetHidden(root);
    // Also the fallback for a subtree whose top object has no Layout or no current rectangle.
    Rect rect{0.0f, 0.0f, ReferenceWidth, ReferenceHeight};
    // A subtree laid out again on its own keeps the place the last full pass gave it.
    if (const Layout* own = root.GetComponent<Layout>();
        own != nullptr && root.Parent() != nullptr && own->HasRect())
        rect = own->ComputedRect();
    Visit(root, rect, pass);
    return pass.viewport;
}

bool LayoutEngine::Update(Scene& scene, float outputWidth, float outputHeight) {
    if (computed_ && revision_ == scene.LayoutRevision() && width_ == outputWidth &&
        height_ == outputHeight && measure_ == TextMeasure::Generation() &&
        textScale_ == TextScale::Generation())
        return false;
    viewport_ = Compute(scene.Root(), outputWidth, outputHeight);
    revision_ = scene.LayoutRevision();
    measure_ = TextMeasure::Generation();
    textScale_ = TextScale::Generation();
    width_ = outputWidth;
    height_ = outputHeight;
    computed_ = true;
    return true;
}

}  // namespace Tarvic::Engine
