#include "engine/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/Grid.h"
#include "engine/HorizontalRow.h"
#include "engine/Layout.h"
#include "engine/SceneObject.h"
#include "engine/VerticalList.h"

namespace Tarvic::Engine {

Rect LayoutGroup::Inner(const Rect& own) const {
    return {own.x + padding_.left, own.y + padding_.top,
            std::max(0.0f, own.width - padding_.left - padding_.right),
            std::max(0.0f, own.height - padding_.top - padding_.bottom)};
}

std::vector<SceneObject*> LayoutGroup::Placeable() const {
    std::vector<SceneObject*> out;
    for (const auto& child : Owner().Children()) {
        if (child->IsActiveSelf() && !child->IsDestroyed())
            out.push_back(child.get());
    }
    return out;
}

float LayoutGroup::ClampScroll(float content, float room) {
    // Written without a revision change: the pass only keeps it in range.
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, content - room));
    return scroll_;
}

void VerticalList::Arrange(const Rect& own, std::vector<Placement>& out) {
    const Rect inner = Inner(own);
    const std::vector<SceneObject*> children = Placeable();
    float content = 0.0f;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Layout* layout = children[i]->GetComponent<Layout>();
        content += (layout != nullptr ? layout->Size().y : 0.0f) + (i > 0 ? spacing_ : 0.0f);
    }
    const Insets padding = Padding();
    SetContentSize({own.width, padding.top + content + padding.bottom});
    float cursor = inner.y - ClampScroll(ContentSize().y, own.height);
    for (SceneObject* child : children) {
        const Layout* layout = child->GetComponent<Layout>();
        Rect rect{inner.x, cursor, inner.width, 0.0f};
        if (layout != nullptr) {
            const Rect across = layout->Place(inner);
            rect.x = across.x;
            rect.width = across.width;
            rect.height = layout->Size().y;
        }
        out.push_back({child, rect});
        cursor += rect.height + spacing_;
    }
}

void HorizontalRow::Arrange(const Rect& own, std::vector<Placement>& out) {
    const Rect inner = Inner(own);
    const std::vector<SceneObject*> children = Placeable();
    float content = 0.0f;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Layout* layout = children[i]->GetComponent<Layout>();
        content += (layout != nullptr ? layout->Size().x : 0.0f) + (i > 0 ? spacing_ : 0.0f);
    }
    const Insets padding = Padding();
    SetContentSize({padding.left + content + padding.right, own.height});
    float cursor = inner.x - ClampScroll(ContentSize().x, own.width);
    for (SceneObject* child : children) {
        const Layout* layout = child->GetComponent<Layout>();
        Rect rect{cursor, inner.y, 0.0f, inner.height};
        if (layout != nullptr) {
            const Rect across = layout->Place(inner);
            rect.y = across.y;
            rect.height = across.height;
            rect.width = layout->Size().x;
        }
        out.push_back({child, rect});
        cursor += rect.width + spacing_;
    }
}

void Grid::Arrange(const Rect& own, std::vector<Placement>& out) {
    const Rect inner = Inner(own);
    const std::vector<SceneObject*> children = Placeable();
    int columns = columns_;
    if (columns <= 0) {
        const float step = cellSize_.x + spacing_.x;
        columns = step > 0.0f ? static_cast<int>(std::floor((inner.width + spacing_.x) / step)) : 1;
        columns = std::max(columns, 1);
    }
    const auto perRow = static_cast<std::size_t>(columns);
    const std::size_t rows = (children.size() + perRow - 1) / perRow;
    const float content = rows == 0 ? 0.0f
                                    : static_cast<float>(rows) * cellSize_.y +
                                          static_cast<float>(rows - 1) * spacing_.y;
    const Insets padding = Padding();
    const std::size_t usedColumns = std::min(perRow, children.size());
    const float contentWidth = usedColumns == 0
                                   ? 0.0f
                                   : static_cast<float>(usedColumns) * cellSize_.x +
                                         static_cast<float>(usedColumns - 1) * spacing_.x;
    SetContentSize(
        {padding.left + contentWidth + padding.right, padding.top + content + padding.bottom});
    const float top = inner.y - ClampScroll(ContentSize().y, own.height);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto column = static_cast<float>(i % perRow);
        const auto row = static_cast<float>(i / perRow);
        out.push_back({children[i],
                       {inner.x + column * (cellSize_.x + spacing_.x),
                        top + row * (cellSize_.y + spacing_.y), cellSize_.x, cellSize_.y}});
    }
}

}  // namespace Tarvic::Engine
