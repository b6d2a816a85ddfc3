/*
 * Derives a column count from the padded width, the row count from that, and the content size from
 * both, then appends one placement per shown child. The content size has to be stored before the
 * scroll is clamped, because the clamp reads it back.
 */
#include "engine/Grid.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"

namespace Tarvic::Engine {

void Grid::Arrange(const Rect& own, std::vector<Placement>& out) {
    const Rect inner = Inner(own);
    const std::vector<SceneObject*> children = Placeable();
    int columns = columns_;
    if (columns <= 0) {
        const float step = cellSize_.x + spacing_.x;
        // N columns need only N - 1 gaps, so one spacing is added before dividing: width 320,
        // cells of 100 and spacing 10 give 330 / 110 = 3 columns.
        columns = step > 0.0f ? static_cast<int>(std::floor((inner.width + spacing_.x) / step)) : 1;
        columns = std::max(columns, 1);
    }
    const auto perRow = static_cast<std::size_t>(columns);
    // Rounds up: 7 children at 3 per row give (7 + 2) / 3 = 3 rows.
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
    // Content includes the padding, so it is compared with the full height, not the inner one.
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
