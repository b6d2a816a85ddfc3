#include "engine/LinearLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/Layout.h"
#include "engine/SceneObject.h"
#include "engine/TextFit.h"
#include "engine/TextLabel.h"
#include "engine/TextMeasure.h"

namespace Tarvic::Engine {

namespace {

constexpr float LineHeight = 1.17f;

// The rectangle with `start` and `length` along the axis and the extent of
// `across` on the other one.
Rect Compose(Axis axis, float start, float length, const Rect& across) {
    if (axis == Axis::Horizontal)
        return {start, across.y, length, across.height};
    return {across.x, start, across.width, length};
}

// The height of the lines `label` wraps into at `width` (reference units).
float TextHeight(const TextLabel& label, float width) {
    if (label.Text().empty() || !(width > 0.0f))
        return 0.0f;
    // Eighths of a unit keep the measure's precision through TextFit's whole
    // numbers; two units less than the box (a pixel at the phone's size) err
    // towards a line more where the drawing rounds to whole pixels.
    constexpr float Precision = 8.0f;
    const int room = static_cast<int>((width - 2.0f) * Precision);
    const TextFit::Result fitted =
        TextFit::Fit(label.Text(), room, 1000, [&label](std::string_view line) {
            return static_cast<int>(
                std::ceil(TextMeasure::Width(line, label.FontSize(), label.Bold()) * Precision));
        });
    // A line of the fonts the front ends draw with is about 1.17 of the size.
    return static_cast<float>(fitted.lines) * label.FontSize() * LineHeight;
}

// The child's length along the axis: its size, or its text's lines.
float Length(Axis axis, const SceneObject& child, const Layout* layout, const Rect& inner) {
    if (layout == nullptr)
        return 0.0f;
    const float sized = layout->LaidSize().Along(axis);
    if (axis != Axis::Vertical || !layout->GrowsWithText())
        return sized;
    const auto* label = child.GetComponent<TextLabel>();
    if (label == nullptr || !label->Wrap())
        return sized;
    return std::max(sized, TextHeight(*label, layout->Place(inner).width));
}

}  // namespace

void LinearLayout::Arrange(const Rect& own, std::vector<Placement>& out) {
    const Rect inner = Inner(own);
    const std::vector<SceneObject*> children = Placeable();
    float content = 0.0f;
    std::vector<float> lengths;
    lengths.reserve(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Layout* layout = children[i]->GetComponent<Layout>();
        lengths.push_back(Length(axis_, *children[i], layout, inner));
        content += lengths.back() + (i > 0 ? spacing_ : 0.0f);
    }
    // Along the axis the content is the children with the padding; across, the container.
    const Insets padding = Padding();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Layout* layout = children[i]->GetComponent<Layout>();
        if (layout == nullptr || !layout->FillsRest())
            continue;
        const float room = inner.Length(axis_) - content;
        if (room > 0.0f) {
            lengths[i] += room;
            content += room;
        }
        break;
    }
    const float along = axis_ == Axis::Horizontal ? padding.left + content + padding.right
                                                  : padding.top + content + padding.bottom;
    SetContentSize(axis_ == Axis::Horizontal ? Vec2{along, own.height} : Vec2{own.width, along});
    float cursor = inner.Start(axis_) - ClampScroll(along, own.Length(axis_));
    for (std::size_t i = 0; i < children.size(); ++i) {
        SceneObject* child = children[i];
        const Layout* layout = child->GetComponent<Layout>();
        const Rect rect = layout != nullptr
                              ? Compose(axis_, cursor, lengths[i], layout->Place(inner))
                              : Compose(axis_, cursor, 0.0f, inner);
        out.push_back({child, rect});
        cursor += rect.Length(axis_) + spacing_;
    }
}

}  // namespace Tarvic::Engine
