#include "engine/Flow.h"

#include <algorithm>

#include "engine/Layout.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "engine/TextMeasure.h"

namespace Tarvic::Engine {

namespace {

const TextLabel* LabelOf(const SceneObject& child) {
    if (const auto* own = child.GetComponent<TextLabel>())
        return own;
    for (const auto& grandchild : child.Children()) {
        if (const auto* label = grandchild->GetComponent<TextLabel>())
            return label;
    }
    return nullptr;
}

}  // namespace

float Flow::FittedWidth(const SceneObject& child, float room) const {
    const Layout* layout = child.GetComponent<Layout>();
    const float sized = layout != nullptr ? layout->Size().x : 0.0f;
    if (!fitsText_)
        return std::min(sized, room);
    const TextLabel* label = LabelOf(child);
    if (label == nullptr)
        return std::min(sized, room);
    if (label->Text().empty())
        return 0.0f;
    const float text = TextMeasure::Width(label->Text(), label->FontSize(), label->Bold());
    // Glyphs drawn small round up a little wider than measured: a little
    // slack keeps the text whole at every size.
    const float slack = text * 0.04f + 2.0f;
    return std::min(text + slack + 2.0f * fitPadding_, room);
}

void Flow::Arrange(const Rect& own, std::vector<Placement>& out) {
    const Rect inner = Inner(own);
    const std::vector<SceneObject*> children = Placeable();
    struct Item {
        SceneObject* child;
        float width;
        float height;
        float x;
        int line;
    };
    std::vector<Item> items;
    items.reserve(children.size());
    std::vector<float> lineHeights;
    std::vector<float> lineWidths;
    float x = 0.0f;
    float widest = 0.0f;
    for (SceneObject* child : children) {
        const Layout* layout = child->GetComponent<Layout>();
        const float width = FittedWidth(*child, inner.width);
        const float height = layout != nullptr ? layout->LaidSize().y : 0.0f;
        if (lineHeights.empty()) {
            lineHeights.push_back(0.0f);
            lineWidths.push_back(0.0f);
        } else if (width > 0.0f && x > 0.0f && x + spacing_.x + width > inner.width + 0.01f) {
            lineHeights.push_back(0.0f);
            lineWidths.push_back(0.0f);
            x = 0.0f;
        } else if (x > 0.0f && width > 0.0f) {
            x += spacing_.x;
        }
        items.push_back({child, width, height, x, static_cast<int>(lineHeights.size()) - 1});
        lineHeights.back() = std::max(lineHeights.back(), height);
        x += width;
        lineWidths.back() = x;
        widest = std::max(widest, x);
    }
    float content = 0.0f;
    std::vector<float> lineTops;
    for (std::size_t i = 0; i < lineHeights.size(); ++i) {
        lineTops.push_back(content);
        content += lineHeights[i] + (i + 1 < lineHeights.size() ? spacing_.y : 0.0f);
    }
    const Insets padding = Padding();
    SetContentSize({padding.left + widest + padding.right, padding.top + content + padding.bottom});
    const float top = inner.y - ClampScroll(ContentSize().y, own.height);
    for (const Item& item : items) {
        const auto line = static_cast<std::size_t>(item.line);
        const float shift =
            centred_ ? std::max(0.0f, (inner.width - lineWidths[line]) / 2.0f) : 0.0f;
        out.push_back({item.child,
                       {inner.x + shift + item.x, top + lineTops[line], item.width, item.height}});
    }
}

}  // namespace Tarvic::Engine
