#include <gtest/gtest.h>

#include "engine/Flow.h"
#include "engine/Grid.h"
#include "engine/HorizontalRow.h"
#include "engine/Layout.h"
#include "engine/LayoutEngine.h"
#include "engine/Scene.h"
#include "engine/TextLabel.h"
#include "engine/TextMeasure.h"
#include "engine/TextScale.h"
#include "engine/VerticalList.h"

namespace Tarvic::Engine {
namespace {

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

class LayoutTest : public ::testing::Test {
protected:
    // A new Layout stretches over its parent by default, so a test that wants a fixed box has to
    // set both anchors to the same point.
    Layout& Element(const std::string& name, SceneObject* parent = nullptr) {
        return scene.CreateObject(name, parent).AddComponent<Layout>();
    }
    Rect RectOf(const Layout& layout) const { return layout.ComputedRect(); }
    // The default output is as large as the reference area, which gives a scale of 1 and no bars.
    void Compute(float width = 720, float height = 1280) {
        LayoutEngine::Compute(scene.Root(), width, height);
    }

    Scene scene;
};

// On each axis the box measures the span between its anchors plus size. Its pivot point lies at
// the same fraction of that span, shifted by position. "stretch with margins" has a width of 400 -
// 40 = 360 and x = 100 + 0.5 * 400 - 0.5 * 360 = 120.
struct PlaceCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // inside a parent at (100, 200) sized 400 x 600
};

TEST_F(LayoutTest, AnchorsPivotPositionAndSize) {
    const PlaceCase cases[] = {
        {"fills the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 200, 400, 600}},
        {"stretch with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -20},
         {120, 210, 360, 580}},
        {"fixed box top-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 30}, {110, 220, 50, 30}},
        {"centred box",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 60},
         {250, 470, 100, 60}},
        {"bottom-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 40}, {410, 750, 80, 40}},
        {"strip along the top", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 90}, {100, 205, 400, 90}},
        {"left half", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 200, 200, 600}},
    };
    Layout& parent = Element("Parent");
    // With anchors and pivot in the top-left corner, position and size are the rectangle itself.
    // The parent stands away from (0, 0), so a child that ignored its parent's origin would fail.
    parent.SetAnchors({0, 0}, {0, 0});
    parent.SetPivot({0, 0});
    parent.SetPosition({100, 200});
    parent.SetSize({400, 600});
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Children of earlier cases stay under the parent. It has no layout group, so siblings do
        // not push each other around.
        Layout& child = Element(c.what, &parent.Owner());
        child.SetAnchors(c.anchorMin, c.anchorMax);
        child.SetPivot(c.pivot);
        child.SetPosition(c.position);
        child.SetSize(c.size);
        Compute();
        ExpectRect(RectOf(child), c.expected);
    }
}

TEST_F(LayoutTest, OffsetsAreEdgeDistancesAndRoundTrip) {
    Layout& panel = Element("Panel");
    // An uneven pivot makes the conversion to position and size matter. The width 720 - 20 - 20 =
    // 680 means a size of -40, and the left edge is position + 0.25 * 40, so the position has to
    // be 10 to put it at 20.
    panel.SetPivot({0.25f, 1.0f});
    panel.SetOffsets({20, 30},
                     {-20, -130});  // 20 in from the sides, 30 from the top, 130 from the bottom
    Compute();
    ExpectRect(RectOf(panel), {20, 30, 680, 1120});
    EXPECT_EQ(panel.OffsetMin(), (Vec2{20, 30}));
    EXPECT_EQ(panel.OffsetMax(), (Vec2{-20, -130}));
}

TEST_F(LayoutTest, OutputScalesEvenlyWithLetterboxing) {
    Layout& box = Element("Box");
    box.SetAnchors({0, 0}, {0, 0});
    box.SetPivot({0, 0});
    box.SetPosition({72, 128});
    box.SetSize({360, 640});
    struct Output {
        float width, height;
        Rect pixels;
    };
    // The scale is the smaller of width / 720 and height / 1280, and what is left over becomes two
    // equal bars. For 1440 x 1280 it is min(2, 1) = 1, and 1440 - 720 leaves 360 on each side.
    const Output outputs[] = {
        {720, 1280, {72, 128, 360, 640}},
        {360, 640, {36, 64, 180, 320}},
        {1440, 1280, {360 + 72, 128, 360, 640}},  // wide: bars left and right
        {720, 1600, {72, 160 + 128, 360, 640}},   // tall: bars above and below
    };
    for (const Output& output : outputs) {
        SCOPED_TRACE(testing::Message() << output.width << "x" << output.height);
        const Viewport viewport = LayoutEngine::Compute(scene.Root(), output.width, output.height);
        ExpectRect(RectOf(box), {72, 128, 360, 640});  // reference units do not change
        ExpectRect(box.PixelRect(), output.pixels);
        // The way back has to undo the bar as well as the scale: (432 - 360) / 1 = 72.
        const Vec2 back = viewport.ToReference({output.pixels.x, output.pixels.y});
        EXPECT_FLOAT_EQ(back.x, 72);
        EXPECT_FLOAT_EQ(back.y, 128);
    }
    // A minimised window: nothing to scale to, and no division by zero.
    const Viewport none = LayoutEngine::Compute(scene.Root(), 0, 0);
    EXPECT_EQ(none.scale, 0.0f);
    // The answer has to be a real negative number, left of the reference area; NaN would fail
    // here, as it compares false.
    EXPECT_LT(none.ToReference({10, 10}).x, 0.0f);
}

// A container 300 x 400 at (0, 0) with three children, the middle one
// sometimes hidden.
class ContainerTest : public LayoutTest {
protected:
    // The group sits on the same object as the container's Layout. The padding reads left, top,
    // right, bottom, which leaves 300 - 10 - 30 = 260 by 400 - 20 - 40 = 340 for the children.
    template <typename Group>
    Group& MakeContainer() {
        Layout& layout = Element("Container");
        layout.SetAnchors({0, 0}, {0, 0});
        layout.SetPivot({0, 0});
        layout.SetSize({300, 400});
        Group& group = layout.Owner().AddComponent<Group>();
        group.SetPadding({10, 20, 30, 40});
        for (int i = 0; i < 3; ++i) {
            children.push_back(&Element("Child" + std::to_string(i), &layout.Owner()));
        }
        return group;
    }
    // Borrowed pointers, as the scene owns the elements. They stand in creation order, which is
    // also the order in which a group places them.
    std::vector<Layout*> children;
};

TEST_F(ContainerTest, VerticalListStacksActiveChildrenWithPaddingAndSpacing) {
    VerticalList& list = MakeContainer<VerticalList>();
    list.SetSpacing(5);
    children[0]->SetAnchors({0, 0}, {1, 0});  // stretch across
    children[0]->SetSize({0, 100});
    children[1]->SetSize({0, 100});           // default anchors stretch across too
    children[2]->SetAnchors({1, 0}, {1, 0});  // right-aligned fixed width
    children[2]->SetPivot({1, 0});
    children[2]->SetSize({70, 60});
    Compute();
    // The tops follow from heights and spacing: 20, then 20 + 100 + 5 = 125, then 125 + 100 + 5 =
    // 230. The right-aligned child starts at 10 + 260 - 70 = 200.
    ExpectRect(RectOf(*children[0]), {10, 20, 260, 100});
    ExpectRect(RectOf(*children[1]), {10, 125, 260, 100});
    ExpectRect(RectOf(*children[2]), {200, 230, 70, 60});
    EXPECT_FLOAT_EQ(list.ContentSize().y, 20 + 100 + 5 + 100 + 5 + 60 + 40);

    // A hidden child gives up its height and its spacing, so the third one moves up to 125.
    children[1]->Owner().SetActive(false);
    Compute();
    ExpectRect(RectOf(*children[2]), {200, 125, 70, 60});
    EXPECT_FALSE(children[1]->HasRect());
}

TEST_F(ContainerTest, HorizontalRowLinesUpActiveChildren) {
    HorizontalRow& row = MakeContainer<HorizontalRow>();
    row.SetSpacing(8);
    children[0]->SetSize({50, 0});
    // The row decides only x; on the other axis the child's own anchors count, here within the
    // padding: 20 + (340 - 100) / 2 = 140.
    children[1]->SetAnchors({0, 0.5f}, {0, 0.5f});  // vertically centred, fixed height
    children[1]->SetSize({60, 100});
    children[2]->SetSize({70, 0});
    Compute();
    ExpectRect(RectOf(*children[0]), {10, 20, 50, 340});
    ExpectRect(RectOf(*children[1]), {68, 140, 60, 100});
    ExpectRect(RectOf(*children[2]), {136, 20, 70, 340});
    children[0]->Owner().SetActive(false);
    Compute();
    ExpectRect(RectOf(*children[1]), {10, 140, 60, 100});
    EXPECT_FLOAT_EQ(row.ContentSize().x, 10 + 60 + 8 + 70 + 30);
}

TEST_F(ContainerTest, GridFillsRowsOfCells) {
    Grid& grid = MakeContainer<Grid>();
    grid.SetCellSize({80, 50});
    grid.SetSpacing({10, 6});
    Compute();  // 260 wide inside: (260 + 10) / 90 = 3 columns
    ExpectRect(RectOf(*children[0]), {10, 20, 80, 50});
    ExpectRect(RectOf(*children[2]), {190, 20, 80, 50});
    // A set column count replaces the one worked out from the width, so the third child wraps to y
    // = 20 + 50 + 6 = 76.
    grid.SetColumns(2);
    Compute();
    ExpectRect(RectOf(*children[1]), {100, 20, 80, 50});
    ExpectRect(RectOf(*children[2]), {10, 76, 80, 50});
    EXPECT_FLOAT_EQ(grid.ContentSize().y, 20 + 50 + 6 + 50 + 40);
    // The hidden child leaves no empty cell: the third takes the second cell, at 10 + 80 + 10 =
    // 100.
    children[1]->Owner().SetActive(false);
    Compute();
    ExpectRect(RectOf(*children[2]), {100, 20, 80, 50});
}

// Chips that hug their text: each child as wide as its label's text and the
// padding (and a little slack), side by side while they fit, then on a new
// line; an empty text takes no room.
TEST_F(ContainerTest, FlowFitsChildrenToTheirTextAndWrapsThem) {
    int owner = 0;
    TextMeasure::Install(&owner, [](std::string_view text, float, bool) {
        return 10.0f * static_cast<float>(text.size());
    });
    Flow& flow = MakeContainer<Flow>();
    flow.SetSpacing({6, 4});
    flow.SetFitPadding(5);
    const char* texts[] = {"aaaaaaaaaa", "bbbbbbbb", "cccccccccc"};
    for (int i = 0; i < 3; ++i) {
        children[static_cast<std::size_t>(i)]->SetSize({0, 34});
        children[static_cast<std::size_t>(i)]->Owner().AddComponent<TextLabel>().SetText(texts[i]);
    }
    Compute();
    // 100 of text: 4 % and 2 of slack, 5 each side.
    ExpectRect(RectOf(*children[0]), {10, 20, 116, 34});
    ExpectRect(RectOf(*children[1]), {132, 20, 95.2f, 34});
    // 260 wide inside: the third does not fit beside them.
    ExpectRect(RectOf(*children[2]), {10, 58, 116, 34});
    EXPECT_FLOAT_EQ(flow.ContentSize().y, 20 + 34 + 4 + 34 + 40);

    children[1]->Owner().GetComponent<TextLabel>()->SetText("");
    Compute();
    EXPECT_FLOAT_EQ(RectOf(*children[1]).width, 0.0f);
    ExpectRect(RectOf(*children[2]), {132, 20, 116, 34});

    flow.SetCentred(true);
    Compute();  // 116 + 6 + 116 of 260: 11 each side
    ExpectRect(RectOf(*children[0]), {21, 20, 116, 34});
    TextMeasure::Uninstall(&owner);
}

// A list child that grows with its text: as tall as the lines its wrapped
// text takes at its width (1.17 of the size a line), never below its own
// height; one that does not wrap, or is not asked to grow, keeps its height.
TEST_F(ContainerTest, AListChildGrowsWithTheLinesOfItsText) {
    int owner = 0;
    TextMeasure::Install(&owner, [](std::string_view text, float, bool) {
        return 10.0f * static_cast<float>(text.size());
    });
    VerticalList& list = MakeContainer<VerticalList>();
    list.SetSpacing(5);
    TextLabel* labels[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        children[i]->SetAnchors({0, 0}, {1, 0});
        children[i]->SetSize({0, 30});
        children[i]->SetGrowsWithText(i != 1);
        labels[i] = &children[i]->Owner().AddComponent<TextLabel>();
        labels[i]->SetFontSize(20);
        labels[i]->SetWrap(i != 2);
    }
    // 260 wide inside: 25 characters a line.
    const std::string words = "aaaa bbbb cccc dddd eeee ffff gggg hhhh";
    labels[0]->SetText(words);
    labels[1]->SetText(words);
    labels[2]->SetText(words);
    Compute();
    ExpectRect(RectOf(*children[0]), {10, 20, 260, 2 * 20 * 1.17f});
    ExpectRect(RectOf(*children[1]), {10, 20 + 46.8f + 5, 260, 30});
    EXPECT_FLOAT_EQ(RectOf(*children[2]).height, 30);
    labels[0]->SetText("aaaa");
    Compute();
    EXPECT_FLOAT_EQ(RectOf(*children[0]).height, 30);
    labels[0]->SetText(words + " " + words);
    Compute();
    EXPECT_FLOAT_EQ(RectOf(*children[0]).height, 4 * 20 * 1.17f);
    EXPECT_FLOAT_EQ(RectOf(*children[1]).y, 20 + 4 * 20 * 1.17f + 5);
    TextMeasure::Uninstall(&owner);
}

// At a larger text size a box that scales with the text grows in height
// only: a fixed height where it stands, a box between two edges keeps its
// offsets at that size (so that it follows a header and a button row that
// grow), a list stacks the grown heights, a grid keeps its columns with
// taller cells; of a tile or a cell, only the part that holds text grows.
// One that does not scale keeps its size.
TEST_F(ContainerTest, BoxesThatScaleWithTheTextGrowInHeightOnly) {
    struct Case {
        int percent;
        float factor;
    };
    for (const Case c : {Case{100, 1.0f}, Case{125, 1.25f}, Case{150, 1.5f}}) {
        SCOPED_TRACE(c.percent);
        TextScale::SetPercent(c.percent);
        Scene local;
        auto make = [&local](const std::string& name, SceneObject* parent) -> Layout& {
            return local.CreateObject(name, parent).AddComponent<Layout>();
        };
        Layout& card = make("Card", nullptr);
        card.SetAnchors({0, 0}, {0, 0});
        card.SetPivot({0, 0});
        card.SetSize({300, 600});
        Layout& top = make("Top", &card.Owner());
        top.SetAnchors({0, 0}, {1, 0});
        top.SetPivot({0.5f, 0});
        top.SetSize({0, 100});
        top.SetScalesWithText(true);
        Layout& buttons = make("Buttons", &card.Owner());
        buttons.SetAnchors({0, 1}, {1, 1});
        buttons.SetPivot({0.5f, 1});
        buttons.SetPosition({0, -10});
        buttons.SetSize({-20, 70});
        buttons.SetScalesWithText(true);
        Layout& body = make("Body", &card.Owner());
        body.SetOffsets({10, 104}, {-10, -84});
        body.SetScalesWithText(true);
        auto& list = body.Owner().AddComponent<VerticalList>();
        list.SetSpacing(6);
        Layout& row = make("Row", &body.Owner());
        row.SetAnchors({0, 0}, {1, 0});
        row.SetSize({0, 40});
        row.SetScalesWithText(true);
        Layout& fixed = make("Fixed", &body.Owner());
        fixed.SetAnchors({0, 0}, {1, 0});
        fixed.SetSize({0, 40});
        // A tile of a picture and a name: only the name's part grows.
        Layout& part = make("Part", &body.Owner());
        part.SetAnchors({0, 0}, {1, 0});
        part.SetSize({0, 60});
        part.SetTextHeight(30);
        Layout& tiles = make("Tiles", &card.Owner());
        tiles.SetAnchors({0, 0}, {0, 0});
        tiles.SetPivot({0, 0});
        tiles.SetSize({300, 100});
        auto& grid = tiles.Owner().AddComponent<Grid>();
        grid.SetCellSize({140, 50});
        grid.SetSpacing({10, 5});
        grid.SetTextHeight(30);
        std::vector<Layout*> cells;
        for (int i = 0; i < 3; ++i)
            cells.push_back(&make("Tile" + std::to_string(i), &tiles.Owner()));
        LayoutEngine::Compute(local.Root(), 720, 1280);

        const float f = c.factor;
        ExpectRect(top.ComputedRect(), {0, 0, 300, 100 * f});
        ExpectRect(buttons.ComputedRect(), {10, 600 - 10 - 70 * f, 280, 70 * f});
        ExpectRect(body.ComputedRect(), {10, 104 * f, 280, 600 - 84 * f - 104 * f});
        ExpectRect(row.ComputedRect(), {10, 104 * f, 280, 40 * f});
        ExpectRect(fixed.ComputedRect(), {10, 104 * f + 40 * f + 6, 280, 40});
        ExpectRect(part.ComputedRect(),
                   {10, 104 * f + 40 * f + 6 + 40 + 6, 280, 60 + 30 * (f - 1)});
        EXPECT_FLOAT_EQ(row.LaidSize().y, 40 * f);
        // Two columns still, the second row of tiles under cells taller by
        // their text's part.
        const float cell = 50 + 30 * (f - 1);
        ExpectRect(cells[1]->ComputedRect(), {150, 0, 140, cell});
        ExpectRect(cells[2]->ComputedRect(), {0, cell + 5, 140, cell});
    }
    TextScale::SetPercent(100);
}

// A list child that fills the rest takes the room its siblings leave (a
// grid above a card that grows), never less than its own size; an element
// with a text shift moves down by the growth it names.
TEST_F(ContainerTest, AListChildFillsTheRestAndAShiftFollowsTheGrowthAbove) {
    VerticalList& list = MakeContainer<VerticalList>();  // 340 tall inside
    list.SetSpacing(10);
    children[0]->SetSize({0, 50});
    children[0]->SetFillsRest(true);
    children[1]->SetSize({0, 100});
    children[1]->SetScalesWithText(true);
    children[2]->Owner().SetActive(false);
    Layout& below = Element("Below");
    below.SetAnchors({0, 0}, {1, 0});
    below.SetPivot({0.5f, 0});
    below.SetPosition({0, 500});
    below.SetSize({0, 40});
    below.SetTextShift(100);
    for (const auto& [percent, factor] : {std::pair{100, 1.0f}, std::pair{150, 1.5f}}) {
        SCOPED_TRACE(percent);
        TextScale::SetPercent(percent);
        Compute();
        EXPECT_FLOAT_EQ(RectOf(*children[0]).height, 340 - 10 - 100 * factor);
        EXPECT_FLOAT_EQ(RectOf(*children[1]).y, 20 + 340 - 100 * factor);
        EXPECT_FLOAT_EQ(RectOf(below).y, 500 + 100 * (factor - 1));
        EXPECT_FLOAT_EQ(RectOf(below).height, 40);
    }
    // Crowded out, it keeps its own size and the list scrolls.
    children[1]->SetSize({0, 300});
    Compute();
    EXPECT_FLOAT_EQ(RectOf(*children[0]).height, 50);
    EXPECT_FLOAT_EQ(list.ContentSize().y, 20 + 50 + 10 + 450 + 40);
    TextScale::SetPercent(100);
}

// A grid scrolls the least that shows a chosen tile's row whole: down to
// a row below, up to one above, not at all for one in sight.
TEST_F(ContainerTest, AGridRevealsTheRowOfAChosenTile) {
    Grid& grid = MakeContainer<Grid>();  // 340 tall inside, with 20 above
    grid.SetCellSize({80, 100});
    grid.SetSpacing({10, 10});
    grid.SetColumns(1);
    Compute();
    grid.Reveal(children[2]->Owner());  // 20 + 220 .. 340 of 400 shows
    Compute();
    EXPECT_FLOAT_EQ(grid.Scroll(), 0);
    for (int i = 0; i < 3; ++i)
        children.push_back(&Element("More" + std::to_string(i), &grid.Owner()));
    Compute();
    grid.Reveal(children[4]->Owner());  // its row ends at 20 + 4 * 110 + 100
    Compute();
    EXPECT_FLOAT_EQ(grid.Scroll(), 560 - 400);
    EXPECT_FLOAT_EQ(RectOf(*children[4]).Bottom(), 400);
    grid.Reveal(children[3]->Owner());
    EXPECT_FLOAT_EQ(grid.Scroll(), 560 - 400) << "in sight: no scroll";
    grid.Reveal(children[0]->Owner());
    Compute();
    EXPECT_FLOAT_EQ(grid.Scroll(), 20);
}

TEST_F(ContainerTest, ScrollShiftsTheContentAndStaysWithinIt) {
    VerticalList& list = MakeContainer<VerticalList>();
    for (Layout* child : children)
        child->SetSize({0, 200});  // 20 + 600 + 40 = 660 of content in 400
    list.SetScroll(100);
    Compute();
    EXPECT_FLOAT_EQ(RectOf(*children[0]).y, 20 - 100);
    // The pass cuts this to content minus container, 660 - 400 = 260, and stores it, so Scroll()
    // reads the cut value afterwards.
    list.SetScroll(1000);
    Compute();
    EXPECT_FLOAT_EQ(list.Scroll(), 260);
    EXPECT_FLOAT_EQ(RectOf(*children[2]).Bottom(), 400 - 40);
}

TEST_F(ContainerTest, ARowScrollsSidewaysAndAnswersItsAxis) {
    HorizontalRow& row = MakeContainer<HorizontalRow>();
    for (Layout* child : children)
        child->SetSize({200, 0});  // 10 + 600 + 30 = 640 of content in 300
    row.SetScroll(100);
    Compute();
    ExpectRect(RectOf(*children[0]), {10 - 100, 20, 200, 340});
    row.SetScroll(1000);
    Compute();
    EXPECT_FLOAT_EQ(row.Scroll(), 340);
    EXPECT_FLOAT_EQ(RectOf(*children[2]).Right(), 300 - 30);
    // Across its axis the content is as high as the container itself.
    EXPECT_FLOAT_EQ(row.ContentSize().y, 400);
    EXPECT_EQ(row.ScrollAxis(), Axis::Horizontal);
    EXPECT_EQ(VerticalList().ScrollAxis(), Axis::Vertical);
    EXPECT_EQ(Grid().ScrollAxis(), Axis::Vertical);
}

TEST_F(LayoutTest, UpdateRecomputesOnlyWhenTheSceneOrTheOutputChanged) {
    Layout& box = Element("Box");
    LayoutEngine engine;
    EXPECT_TRUE(engine.Update(scene, 720, 1280));
    EXPECT_FALSE(engine.Update(scene, 720, 1280));
    box.SetSize({-100, -100});
    EXPECT_TRUE(engine.Update(scene, 720, 1280));
    // Default anchors and a centred pivot share the -100 between both sides, 50 each.
    ExpectRect(RectOf(box), {50, 50, 620, 1180});
    EXPECT_TRUE(engine.Update(scene, 360, 640));
    EXPECT_FLOAT_EQ(engine.LastViewport().scale, 0.5f);
    box.SetSize({-100, -100});  // the same value: nothing changed
    EXPECT_FALSE(engine.Update(scene, 360, 640));
}

}  // namespace
}  // namespace Tarvic::Engine
