#include "engine/Grid.h"

#include <algorithm>
#include <cmath>

#include "engine/Layout.h"
#include "engine/SceneObject.h"
#include "engine/TextScale.h"

namespace Tarvic::Engine {

float Grid::CellHeight() const {
    return cellSize_.y + textHeight_ * (TextScale::Factor() - 1.0f);
}

void Grid::Reveal(const SceneObject& child) {
    const std::vector<SceneObject*> children = Placeable();
    const auto found = std::find(children.begin(), children.end(), &child);
    if (found == children.end())
        return;
    const Layout* own = Owner().GetComponent<Layout>();
    const bool placed = own != nullptr && own->HasRect();
    int columns = columns_;
    if (columns <= 0) {
        const float step = cellSize_.x + spacing_.x;
        if (!placed || !(step > 0.0f))
            return;
        columns = std::max(
            1,
            static_cast<int>(std::floor((Inner(own->ComputedRect()).width + spacing_.x) / step)));
    }
    const auto row = static_cast<float>(static_cast<int>(found - children.begin()) / columns);
    const float top = Padding().top + row * (CellHeight() + spacing_.y);
    const float bottom = top + CellHeight();
    const float room = placed ? own->ComputedRect().height : 0.0f;
    if (!placed || top < Scroll())
        SetScroll(top);
    else if (bottom > Scroll() + room)
        SetScroll(bottom - room);
}

void Grid::Arrange(const Rect& own, std::vector<Placement>& out) {
    const Rect inner = Inner(own);
    const std::vector<SceneObject*> children = Placeable();
    const Vec2 cell{cellSize_.x, CellHeight()};
    int columns = columns_;
    if (columns <= 0) {
        const float step = cell.x + spacing_.x;
        columns = step > 0.0f ? static_cast<int>(std::floor((inner.width + spacing_.x) / step)) : 1;
        columns = std::max(columns, 1);
    }
    const auto perRow = static_cast<std::size_t>(columns);
    const std::size_t rows = (children.size() + perRow - 1) / perRow;
    const float content =
        rows == 0 ? 0.0f
                  : static_cast<float>(rows) * cell.y + static_cast<float>(rows - 1) * spacing_.y;
    const Insets padding = Padding();
    const std::size_t usedColumns = std::min(perRow, children.size());
    const float contentWidth = usedColumns == 0
                                   ? 0.0f
                                   : static_cast<float>(usedColumns) * cell.x +
                                         static_cast<float>(usedColumns - 1) * spacing_.x;
    SetContentSize(
        {padding.left + contentWidth + padding.right, padding.top + content + padding.bottom});
    const float top = inner.y - ClampScroll(ContentSize().y, own.height);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto column = static_cast<float>(i % perRow);
        const auto row = static_cast<float>(i / perRow);
        out.push_back({children[i],
                       {inner.x + column * (cell.x + spacing_.x), top + row * (cell.y + spacing_.y),
                        cell.x, cell.y}});
    }
}

}  // namespace Tarvic::Engine
