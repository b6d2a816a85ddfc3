#pragma once

#include "engine/LayoutGroup.h"

namespace Tarvic::Engine {

// Fills rows of equal cells left to right, then top to bottom; every child
// takes exactly its cell. With Columns() 0 as many columns fit as the padded
// width allows (at least one). Scrolls vertically.
class Grid : public LayoutGroup {
public:
    Vec2 CellSize() const { return cellSize_; }
    void SetCellSize(Vec2 size) { Assign(cellSize_, size); }
    Vec2 Spacing() const { return spacing_; }
    void SetSpacing(Vec2 spacing) { Assign(spacing_, spacing); }
    int Columns() const { return columns_; }
    void SetColumns(int columns) { Assign(columns_, columns < 0 ? 0 : columns); }
    // Of the cells' height, the part that holds text: it grows with the
    // player's text size (the columns stay, the grid scrolls further).
    float TextHeight() const { return textHeight_; }
    void SetTextHeight(float height) { Assign(textHeight_, height < 0.0f ? 0.0f : height); }

    // The cells' height as laid out.
    float CellHeight() const;
    // Scrolls the least that shows the row of `child` whole (to its top when
    // the grid has no place yet); the next pass keeps it within the content.
    void Reveal(const SceneObject& child);

    Axis ScrollAxis() const override { return Axis::Vertical; }
    void Arrange(const Rect& own, std::vector<Placement>& out) override;

private:
    Vec2 cellSize_{100.0f, 100.0f};
    Vec2 spacing_{};
    int columns_ = 0;
    float textHeight_ = 0.0f;
};

}  // namespace Tarvic::Engine
