#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/LayoutEngine.h"
#include "engine/TapRouter.h"
#include "tests/engine/TemplateFixture.h"

namespace Tarvic::Engine {
namespace {

using ::testing::HasSubstr;

// A screen with a list of two items, each with its own "Open" button, a menu
// with a close button, a clipped scroller, and on top of all a pop-up panel that
// covers the lower half.
constexpr const char* ScreenJson = R"({
  "name": "Screen",
  "children": [
    {"name": "Background", "button": true},
    {"name": "List", "layout": {"anchor": "stretch-top", "size": [0, 400]},
     "list": {"spacing": 0}, "children": [
      {"name": "First", "layout": {"size": [0, 200]}, "button": true, "children": [
        {"name": "Open", "layout": {"anchor": "top-right", "size": [100, 100]}, "button": true}]},
      {"name": "Second", "layout": {"size": [0, 200]}, "button": true, "children": [
        {"name": "Open", "layout": {"anchor": "top-right", "size": [100, 100]}, "button": true}]}]},
    {"name": "Menu", "layout": {"anchor": "stretch-top", "position": [0, 400], "size": [0, 100]},
     "children": [
      {"name": "Close", "layout": {"anchor": "left", "size": [100, 100]}, "button": true},
      {"name": "Locked", "layout": {"anchor": "right", "size": [100, 100]},
       "button": {"interactable": false}},
      {"name": "Label", "layout": {"anchor": "center", "size": [100, 100]},
       "button": {"tappable": false}}]},
    {"name": "Scroller", "layout": {"anchor": "bottom-left", "size": [200, 100], "clip": true},
     "children": [{"name": "Inside", "layout": {"anchor": "bottom-left", "size": [200, 300]},
                   "button": true}]},
    {"name": "Popup", "active": false,
     "layout": {"anchor": "stretch-bottom", "size": [0, 640], "blocksTaps": true},
     "children": [{"name": "Ok", "layout": {"anchor": "center", "size": [200, 100]}, "button": true}]}
  ]})";

class TapRouterTest : public Testing::TemplateFixture {
protected:
    void SetUp() override {
        TemplateFixture::SetUp();
        Templates::Define("screen", ScreenJson);
        screen = Templates::Instantiate("screen", scene.Root());
        ASSERT_NE(screen, nullptr);
        // The path is read when the handler runs, so taps holds full paths such as
        // "Screen/List/First".
        for (Button* button : TapRouter::Tappables(*screen))
            button->SetOnTap([this, button] { taps.push_back(button->Owner().Path()); });
        // Tappables() skips the hidden pop-up: bind its button by hand.
        Ok()->SetOnTap([this] { taps.push_back("Ok"); });
        LayoutEngine::Compute(scene.Root(), 720, 1280);
    }
    // Gives the button under a point, or null when the point meets no button or a panel that
    // blocks taps.
    Button* At(float x, float y) { return TapRouter::HitTest(scene.Root(), {x, y}); }
    // Part() throws when the element or its Button is missing, so the result is never null.
    Button* Named(const char* path) { return &Part<Button>(*screen, path); }
    Button* Ok() { return Named("Popup/Ok"); }

    SceneObject* screen = nullptr;
    std::vector<std::string> taps;
};

TEST_F(TapRouterTest, TheTopmostShownTappableElementIsHit) {
    EXPECT_EQ(At(100, 100), Named("List/First"));
    EXPECT_EQ(At(700, 50), Named("List/First/Open"));  // a child lies on top of its parent
    // The items are 200 high with no spacing, so Second starts at y 200 and its Open button spans
    // x 620 to 720, y 200 to 300.
    EXPECT_EQ(At(700, 250), Named("List/Second/Open"));
    EXPECT_EQ(At(50, 450), Named("Menu/Close"));
    // Label spans x 310 to 410 in the Menu strip at y 400 to 500. The point is inside it, yet the
    // button behind is the answer.
    EXPECT_EQ(At(360, 450), Named("Background")) << "a non-tappable button lets taps through";
    EXPECT_EQ(At(680, 450), Named("Menu/Locked")) << "greyed out, but it still takes the tap";
    EXPECT_EQ(At(360, 900), Named("Background"));
    EXPECT_EQ(At(-1, 10), nullptr);
    EXPECT_EQ(At(720, 10), nullptr);  // the right edge belongs to nothing

    // The scroller's child reaches 200 above it: there it is cut off.
    EXPECT_EQ(At(100, 1200), Named("Scroller/Inside"));
    // Inside is 300 high and spans y 980 to 1280, but the clipping Scroller starts at 1180, so y
    // 1100 falls in the part cut off.
    EXPECT_EQ(At(100, 1100), Named("Background"));

    // With Second hidden, the point still lies in List, which has no button and does not block
    // taps, so Background is reached.
    Named("List/Second")->Owner().SetActive(false);
    LayoutEngine::Compute(scene.Root(), 720, 1280);
    EXPECT_EQ(At(700, 250), Named("Background")) << "hidden elements are not hit";
}

TEST_F(TapRouterTest, APopupBlocksWhatLiesBelowIt) {
    screen->FindChild("Popup")->SetActive(true);
    LayoutEngine::Compute(scene.Root(), 720, 1280);
    // The panel is 640 high at the bottom, so it starts at y 640; Ok sits in its centre, x 260 to
    // 460 and y 910 to 1010.
    EXPECT_EQ(At(360, 960), Ok());
    EXPECT_EQ(At(100, 700), nullptr) << "the panel swallows the tap";
    // Inside lies here under the panel; the list of taps below confirms that its handler did not
    // run.
    EXPECT_FALSE(TapRouter::TapAt(scene.Root(), {100, 1200}));
    EXPECT_TRUE(TapRouter::TapAt(scene.Root(), {360, 960}));
    EXPECT_TRUE(TapRouter::TapAt(scene.Root(), {100, 100}));
    EXPECT_EQ(taps, (std::vector<std::string>{"Ok", "Screen/List/First"}));
}

// A button smaller than a thumb takes taps around it, out to LeastTapSize
// (88 units), unless another button is drawn there or a pop-up covers it.
TEST_F(TapRouterTest, ASmallButtonTakesAThumbAroundItButNeverFromAButtonDrawnThere) {
    Templates::Define("small", R"({
      "name": "Small",
      "children": [
        {"name": "Gear", "layout": {"anchor": "top-left", "position": [100, 100], "size": [60, 60]},
         "button": true},
        {"name": "Tab", "layout": {"anchor": "top-left", "position": [300, 100], "size": [200, 60]},
         "button": true},
        {"name": "Card", "layout": {"anchor": "top-left", "position": [300, 164], "size": [200, 200]},
         "button": true},
        {"name": "Cover", "active": false,
         "layout": {"anchor": "top-left", "position": [0, 0], "size": [150, 150], "blocksTaps": true}}
      ]})");
    screen->SetActive(false);
    SceneObject* small = Templates::Instantiate("small", scene.Root());
    ASSERT_NE(small, nullptr);
    LayoutEngine::Compute(scene.Root(), 720, 1280);
    const auto named = [&](const char* name) { return &Part<Button>(*small, name); };
    // The gear is drawn at 100..160; its tap area is 86..174 each way.
    const struct {
        float x, y;
        const char* expected;
    } cases[] = {
        {130, 130, "Gear"},  {90, 130, "Gear"}, {170, 172, "Gear"}, {84, 130, nullptr},
        {130, 176, nullptr}, {400, 90, "Tab"},  {400, 162, "Tab"},  // in the gap below it
        {400, 166, "Card"},                                         // drawn there: the card's
    };
    for (const auto& c : cases)
        EXPECT_EQ(At(c.x, c.y), c.expected ? named(c.expected) : nullptr) << c.x << "," << c.y;
    EXPECT_EQ(TapRouter::TapArea({100, 100, 60, 60}).width, TapRouter::LeastTapSize);
    EXPECT_EQ(TapRouter::TapArea({300, 100, 200, 60}).width, 200.0f) << "no wider than drawn";

    small->FindChild("Cover")->SetActive(true);
    LayoutEngine::Compute(scene.Root(), 720, 1280);
    EXPECT_EQ(At(90, 130), nullptr) << "a pop-up over the gear's reach swallows the tap";
    EXPECT_EQ(At(170, 172), named("Gear")) << "outside the pop-up it still reaches";
}

// Keys, focus and taps by name reach only what a touch could.
TEST_F(TapRouterTest, WhatAPopupCoversCannotBeTappedByNameEither) {
    screen->FindChild("Popup")->SetActive(true);
    LayoutEngine::Compute(scene.Root(), 720, 1280);
    const auto tappables = TapRouter::Tappables(*screen);
    const auto has = [&tappables](Button* button) {
        return std::find(tappables.begin(), tappables.end(), button) != tappables.end();
    };
    EXPECT_TRUE(has(Ok()));
    // The panel blocks by area: this button ends at y 100 and Close at 500, both above 640, while
    // the visible part of Inside starts at 1180.
    EXPECT_TRUE(has(Named("List/First/Open"))) << "above the panel";
    EXPECT_TRUE(has(Named("Menu/Close")));
    EXPECT_FALSE(has(Named("Scroller/Inside"))) << "under the panel";
    // A covered element gets the same error text as a hidden one.
    TapLookup covered = TapRouter::TapByName(*screen, "Inside");
    EXPECT_FALSE(covered);
    EXPECT_THAT(covered.error, HasSubstr("no shown tappable element matches \"Inside\""));
    ASSERT_TRUE(TapRouter::TapByName(*screen, "Ok"));

    screen->FindChild("Popup")->SetActive(false);
    LayoutEngine::Compute(scene.Root(), 720, 1280);
    EXPECT_TRUE(TapRouter::FindTappable(*screen, "Inside")) << "uncovered again";
}

TEST_F(TapRouterTest, TappingByNameNeedsExactlyOneShownMatch) {
    // The end of a path is enough of a name: "Second/Open" fits only Screen/List/Second/Open,
    // while "Open" alone fits both items.
    TapLookup one = TapRouter::TapByName(*screen, "Second/Open");
    ASSERT_TRUE(one) << one.error;
    EXPECT_EQ(taps, (std::vector<std::string>{"Screen/List/Second/Open"}));

    TapLookup several = TapRouter::FindTappable(*screen, "Open");
    EXPECT_FALSE(several);
    EXPECT_THAT(several.error, HasSubstr("\"Open\" matches 2 shown tappable elements"));
    EXPECT_THAT(several.error, HasSubstr("Screen/List/First/Open, Screen/List/Second/Open"));

    TapLookup none = TapRouter::FindTappable(*screen, "Ok");
    EXPECT_FALSE(none) << "the pop-up is hidden";
    EXPECT_THAT(none.error, HasSubstr("no shown tappable element matches \"Ok\""));
    EXPECT_THAT(none.error, HasSubstr("tappable now: Screen/Background"));
    EXPECT_FALSE(TapRouter::FindTappable(*screen, "Label")) << "not tappable";
    EXPECT_FALSE(TapRouter::FindTappable(*screen, "Menu/Second/Open"))
        << "the whole path must match";

    // Locked and the unbound Close are both found by name; the tap is then refused with a reason
    // of its own, not as a missing match.
    TapLookup locked = TapRouter::TapByName(*screen, "Locked");
    EXPECT_FALSE(locked);
    EXPECT_THAT(locked.error, HasSubstr("\"Screen/Menu/Locked\" is not interactable"));
    Named("Menu/Close")->SetOnTap(nullptr);
    TapLookup unbound = TapRouter::TapByName(*screen, "Close");
    EXPECT_THAT(unbound.error, HasSubstr("has no operation bound"));
    // Only the first tap, on Second/Open, was recorded: neither refused one ran a handler.
    EXPECT_EQ(taps.size(), 1u);

    // No layout pass follows: hiding List is enough to drop its descendants from the lookup by
    // name.
    screen->FindChild("List")->SetActive(false);
    ASSERT_TRUE(TapRouter::FindTappable(*screen, "Background"));
    EXPECT_FALSE(TapRouter::FindTappable(*screen, "Second/Open"));
}

TEST_F(TapRouterTest, AHandlerMayCloseOrRebindItsOwnButton) {
    Button* close = Named("Menu/Close");
    // The last line uses the captures after the stored handler was cleared and the object
    // destroyed, which works only because Tap() does not run the stored function itself.
    close->SetOnTap([&] {
        close->SetOnTap(nullptr);  // the running handler is a copy
        close->Owner().Destroy();
        taps.push_back("closed");
    });
    EXPECT_TRUE(close->Tap());
    // No Step() has run since Destroy(), so the button object still exists and may be called.
    EXPECT_FALSE(close->Tap()) << "destroyed objects take no taps";
    EXPECT_EQ(taps, std::vector<std::string>{"closed"});
    EXPECT_FALSE(TapRouter::FindTappable(*screen, "Close"));
}

}  // namespace
}  // namespace Tarvic::Engine
