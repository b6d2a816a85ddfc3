#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontends/shared/DirectionalFocus.h"

namespace Tarvic::Frontends::Shared {
namespace {

using Direction = DirectionalFocus::Direction;

struct Box {
    std::string name;
    Engine::Rect rect;
};

// A grid of 3 x 3 cells of 100 with gaps of 20, named "r<row>c<column>".
std::vector<Box> Grid(float top = 0.0f) {
    std::vector<Box> boxes;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            boxes.push_back({"r" + std::to_string(row) + "c" + std::to_string(column),
                             {static_cast<float>(column * 120), top + static_cast<float>(row * 120),
                              100.0f, 100.0f}});
    }
    return boxes;
}

// Category tabs above the technology grid: five tabs of 130 over the
// screen's width, the grid under them somewhat to the left.
std::vector<Box> TabsOverGrid() {
    std::vector<Box> boxes;
    for (int tab = 0; tab < 5; ++tab)
        boxes.push_back({"tab" + std::to_string(tab),
                         {static_cast<float>(10 + tab * 140), 0.0f, 130.0f, 80.0f}});
    for (Box& cell : Grid(120.0f))
        boxes.push_back(cell);
    return boxes;
}

// The loot of a trip: three shares in a row, the collect button wide under them.
std::vector<Box> LootRow() {
    return {{"share0", {40.0f, 300.0f, 180.0f, 180.0f}},
            {"share1", {270.0f, 300.0f, 180.0f, 180.0f}},
            {"share2", {500.0f, 300.0f, 180.0f, 180.0f}},
            {"collect", {210.0f, 540.0f, 300.0f, 90.0f}}};
}

// Odd cases: a tall card beside a column, boxes askew, overlapping ones.
std::vector<Box> Mixed() {
    return {
        {"tall", {0.0f, 0.0f, 100.0f, 400.0f}},       {"right0", {200.0f, 0.0f, 100.0f, 100.0f}},
        {"right1", {200.0f, 150.0f, 100.0f, 100.0f}}, {"right2", {200.0f, 300.0f, 100.0f, 100.0f}},
        {"far", {500.0f, 160.0f, 100.0f, 80.0f}},     {"askew", {400.0f, 330.0f, 100.0f, 100.0f}},
        {"inside", {50.0f, 250.0f, 100.0f, 100.0f}}};
}

struct Move {
    const char* layout;
    const char* from;
    Direction direction;
    const char* to;  // "" when the focus stays
    const char* why;
};

std::vector<Box> LayoutNamed(const std::string& name) {
    if (name == "grid")
        return Grid();
    if (name == "tabs")
        return TabsOverGrid();
    if (name == "loot")
        return LootRow();
    return Mixed();
}

TEST(DirectionalFocusTest, MovesToTheNearestBoxThatWayByEdgesAndCentres) {
    const std::vector<Move> moves = {
        {"grid", "r1c1", Direction::Right, "r1c2", "the next in the row"},
        {"grid", "r1c1", Direction::Left, "r1c0", "the one before in the row"},
        {"grid", "r1c1", Direction::Up, "r0c1", "the one above in the column"},
        {"grid", "r1c1", Direction::Down, "r2c1", "the one below in the column"},
        {"grid", "r0c2", Direction::Right, "", "nothing past the edge: it stays (no wrap)"},
        {"grid", "r2c0", Direction::Down, "", "nothing below the last row"},
        {"grid", "r0c0", Direction::Down, "r1c0", "not the nearer diagonal"},
        {"tabs", "tab1", Direction::Right, "tab2", "along the tabs"},
        {"tabs", "tab4", Direction::Right, "", "the last tab stays"},
        {"tabs", "tab0", Direction::Down, "r0c0", "into the grid under the tab"},
        {"tabs", "tab2", Direction::Down, "r0c2", "the cell that overlaps the tab across"},
        {"tabs", "tab4", Direction::Down, "r0c2", "past the grid's edge: the nearest cell"},
        {"tabs", "r0c1", Direction::Up, "tab1", "back to the tab over the cell"},
        {"tabs", "r2c1", Direction::Up, "r1c1", "up the grid before the tabs"},
        {"loot", "share0", Direction::Right, "share1", "along the row"},
        {"loot", "share0", Direction::Down, "collect", "the only one below, though askew"},
        {"loot", "collect", Direction::Up, "share1", "the share over its middle"},
        {"loot", "collect", Direction::Left, "share0", "nothing level: the one up and left"},
        {"loot", "share2", Direction::Right, "", "nothing right of the row"},
        {"mixed", "tall", Direction::Right, "right1", "level with the tall one's centre"},
        {"mixed", "right1", Direction::Right, "far", "in the row, before a nearer one askew"},
        {"mixed", "right0", Direction::Left, "tall", "the tall one spans its row"},
        {"mixed", "tall", Direction::Down, "", "an overlapping box is not below"},
        {"mixed", "right2", Direction::Up, "right1", "the nearest above"},
    };
    for (const Move& move : moves) {
        const std::vector<Box> boxes = LayoutNamed(move.layout);
        std::vector<Engine::Rect> rects;
        const Engine::Rect* from = nullptr;
        for (const Box& box : boxes) {
            rects.push_back(box.rect);
            if (box.name == move.from)
                from = &box.rect;
        }
        ASSERT_NE(from, nullptr) << move.from;
        const auto found = DirectionalFocus::Nearest(rects, *from, move.direction);
        const std::string got = found ? boxes[*found].name : "";
        EXPECT_EQ(got, move.to) << move.layout << ": from " << move.from << ": " << move.why;
    }
}

TEST(DirectionalFocusTest, EqualScoresGoToTheFirstListedAndNoBoxesFindNothing) {
    const Engine::Rect from{100.0f, 0.0f, 100.0f, 100.0f};
    const std::vector<Engine::Rect> twins = {{0.0f, 200.0f, 100.0f, 100.0f},
                                             {200.0f, 200.0f, 100.0f, 100.0f}};
    EXPECT_EQ(DirectionalFocus::Nearest(twins, from, Direction::Down), 0u);
    EXPECT_EQ(DirectionalFocus::Nearest({}, from, Direction::Down), std::nullopt);
    EXPECT_EQ(DirectionalFocus::FromKey("Up"), Direction::Up);
    EXPECT_EQ(DirectionalFocus::FromKey("Tab"), std::nullopt);
}

}  // namespace
}  // namespace Tarvic::Frontends::Shared
