/*
 * Checks when the scene's two change counters move: Revision for what is drawn, LayoutRevision for
 * what places elements. One object carries a Layout, a list and the widgets, and Moves and
 * MovesLayout compare a counter before and after a change. The tables run from top to bottom on
 * that one object, so each row starts from the state the earlier rows left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/LayoutEngine.h"
#include "engine/TextLabel.h"
#include "engine/VerticalList.h"
#include "tests/engine/TemplateFixture.h"

namespace Tarvic::Engine {
namespace {

// A renderer redraws only when the revision moved: everything it draws must
// move it, and setting what is already there must not (views set their texts
// and bars every frame).
class RevisionTest : public Testing::TemplateFixture {
protected:
    void SetUp() override {
        // Overriding SetUp replaces the base version, so it has to be called here, before anything
        // is added to the scene.
        TemplateFixture::SetUp();
        SceneObject& object = scene.CreateObject("Element");
        layout = &object.AddComponent<Layout>();
        label = &object.AddComponent<TextLabel>();
        image = &object.AddComponent<Image>();
        button = &object.AddComponent<Button>();
        list = &object.AddComponent<VerticalList>();
    }
    // Only a difference counts, not its size, so one change may move the counter by more than one
    // step.
    bool Moves(const std::function<void()>& change) {
        const std::uint64_t before = scene.Revision();
        change();
        return scene.Revision() != before;
    }
    bool MovesLayout(const std::function<void()>& change) {
        const std::uint64_t before = scene.LayoutRevision();
        change();
        return scene.LayoutRevision() != before;
    }

    Layout* layout = nullptr;
    TextLabel* label = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    VerticalList* list = nullptr;
};

TEST_F(RevisionTest, EveryVisibleChangeMovesItAndRepeatsDoNot) {
    // Each value differs from what the element holds at that point, or the first call would change
    // nothing. From "visibility" on the object is hidden, and its setters must still move the
    // revision.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"text", [&] { label->SetText("13/100"); }},
        {"text colour",
         [&] {
             label->SetTextColour({1, 2, 3, 255});
         }},
        {"font size", [&] { label->SetFontSize(40); }},
        {"bold", [&] { label->SetBold(true); }},
        {"visibility", [&] { label->Owner().SetActive(false); }},
        {"fill", [&] { image->SetFill(0.122f); }},
        {"fill NaN", [&] { image->SetFill(std::nanf("")); }},
        {"tint",
         [&] {
             image->SetTint({9, 9, 9, 9});
         }},
        {"picture", [&] { image->SetPicturePath("Sprites/GameElements/Resource/wood"); }},
        {"anchors",
         [&] {
             layout->SetAnchors({0, 0}, {0.5f, 1});
         }},
        {"size",
         [&] {
             layout->SetSize({10, 10});
         }},
        {"position",
         [&] {
             layout->SetPosition({5, 5});
         }},
        {"spacing", [&] { list->SetSpacing(12); }},
        {"pressed", [&] { button->SetPressed(true); }},
        {"interactable", [&] { button->SetInteractable(false); }},
    };
    for (const auto& [what, change] : changes) {
        EXPECT_TRUE(Moves(change)) << what;
        // The repeat sets the same value again. "fill NaN" is the hard row: NaN is not equal to
        // itself, so a plain comparison with a stored NaN would report a change each time.
        EXPECT_FALSE(Moves(change)) << what << " again";
    }
}

// The layout pass is redone only for what moves an element: a screen whose
// bars and texts change every frame keeps its rectangles.
TEST_F(RevisionTest, OnlyWhatMovesAnElementMovesTheLayoutRevision) {
    // The order matters at the end: the last row destroys the child that the row before it
    // created. The counter has to move at the Destroy call itself, without waiting for a frame to
    // remove the object.
    const std::pair<const char*, std::function<void()>> moving[] = {
        {"visibility", [&] { label->Owner().SetActive(false); }},
        {"size",
         [&] {
             layout->SetSize({10, 10});
         }},
        {"anchors",
         [&] {
             layout->SetAnchors({0, 0}, {0.5f, 1});
         }},
        {"spacing", [&] { list->SetSpacing(12); }},
        {"scroll", [&] { list->SetScroll(40); }},
        {"a new child", [&] { layout->Owner().CreateChild("Row"); }},
        {"a child destroyed", [&] { layout->Owner().Children().back()->Destroy(); }},
    };
    for (const auto& [what, change] : moving)
        EXPECT_TRUE(MovesLayout(change)) << what;
    const std::pair<const char*, std::function<void()>> still[] = {
        {"text", [&] { label->SetText("13/100"); }},
        {"text colour",
         [&] {
             label->SetTextColour({1, 2, 3, 255});
         }},
        {"fill", [&] { image->SetFill(0.5f); }},
        {"tint",
         [&] {
             image->SetTint({9, 9, 9, 9});
         }},
        {"pressed", [&] { button->SetPressed(true); }},
    };
    for (const auto& [what, change] : still) {
        EXPECT_FALSE(MovesLayout(change)) << what;
    }
}

TEST_F(RevisionTest, TheLayoutPassAndFramesDoNotMoveIt) {
    // Three rows of 500 are at least 1500 of content, more than the 1280 of the screen but far
    // less than the scroll asked for. The list therefore has something to clamp.
    for (int i = 0; i < 3; ++i)
        layout->Owner().CreateChild("Row").AddComponent<Layout>().SetSize({0, 500});
    list->SetScroll(5000);  // clamped by the pass, silently
    // The scroll was set outside Moves, so only the pass is measured. If its clamping moved the
    // revision, computing the layout would itself call for a redraw.
    EXPECT_FALSE(Moves([&] { LayoutEngine::Compute(scene.Root(), 720, 1280); }));
    EXPECT_FALSE(Moves([&] { scene.Step(); }));
    // Nothing listens to this button, and a tap alone changes nothing that is drawn.
    EXPECT_FALSE(Moves([&] { button->Tap(); }));
}

}  // namespace
}  // namespace Tarvic::Engine
