#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/LayoutEngine.h"
#include "engine/LayoutGroup.h"
#include "engine/TapRouter.h"
#include "frontends/window/InputController.h"
#include "tests/frontends/window/SdlFixture.h"

namespace Tarvic::Frontends::Window {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A main screen with a menu, an opened screen with a long list and a close
// button, and a pop-up (hidden at first) that stops taps over the middle.
constexpr const char* GameJson = R"({
  "name": "Game",
  "children": [
    {"name": "Menu", "layout": {"anchor": "stretch-bottom", "size": [0, 120]}, "row": {},
     "children": [
      {"name": "TechnologiesButton", "layout": {"size": [240, 0]}, "button": true},
      {"name": "BuildingsButton", "layout": {"size": [240, 0]}, "button": true},
      {"name": "ActivitiesButton", "layout": {"size": [240, 0]}, "button": true}]},
    {"name": "Screen", "layout": {"anchor": "stretch-top", "size": [0, 1100]},
     "children": [
      {"name": "CloseButton", "layout": {"anchor": "top-right", "size": [100, 100]}, "button": true},
      {"name": "List", "layout": {"anchor": "top-left", "position": [0, 200], "size": [720, 400],
                                  "clip": true},
       "list": {},
       "children": [
        {"name": "Item1", "layout": {"size": [0, 150]}, "button": true},
        {"name": "Item2", "layout": {"size": [0, 150]}, "button": true},
        {"name": "Item3", "layout": {"size": [0, 150]}, "button": true},
        {"name": "Item4", "layout": {"size": [0, 150]}, "button": true},
        {"name": "Item5", "layout": {"size": [0, 150]}, "button": true}]},
      {"name": "Locked", "layout": {"anchor": "top-left", "position": [0, 700], "size": [200, 100]},
       "button": {"interactable": false}},
      {"name": "Start", "layout": {"anchor": "top-left", "position": [300, 700], "size": [200, 100]},
       "button": true}]},
    {"name": "Popup", "active": false,
     "layout": {"anchor": "top-left", "position": [0, 150], "size": [720, 800], "blocksTaps": true},
     "children": [
      {"name": "Ok", "layout": {"anchor": "center", "size": [200, 100]}, "button": true},
      {"name": "CloseButton", "layout": {"anchor": "top-right", "size": [80, 80]}, "button": true}]}
  ]})";

class InputControllerTest : public Testing::SdlFixture {
protected:
    void SetUp() override {
        SdlFixture::SetUp();
        game = &Build("game", GameJson);
        BindAll(*game);
        // What the views do when they open: the screen is open, the pop-up
        // opens when it is shown.
        scene.Screens().Push(*game->FindChild("Screen"), Engine::ScreenStack::Kind::Screen);
        scene.Screens().Push(*game->FindChild("Popup"), Engine::ScreenStack::Kind::Popup);
        config.shortcuts = {
            {"T", "TechnologiesButton"}, {"B", "BuildingsButton"}, {"A", "ActivitiesButton"}};
        input = std::make_unique<InputController>(scene, config);
        Layout();
    }

    // Every button says its path when tapped, also those shown later.
    void BindAll(Engine::SceneObject& object) {
        if (auto* button = object.GetComponent<Engine::Button>()) {
            const std::string name = object.Parent() == game
                                         ? object.Name()
                                         : object.Parent()->Name() + "/" + object.Name();
            button->SetOnTap([this, name] { taps.push_back(name); });
        }
        for (const auto& child : object.Children())
            BindAll(*child);
    }

    // The window's layout pass: 360 x 640 output, half the reference size.
    void Layout() {
        viewport = Engine::LayoutEngine::Compute(scene.Root(), 360.0f, 640.0f);
        input->SetViewport(viewport);
        input->SetOutput(360, 640, 1.0f, 1.0f);
    }

    Engine::Button& ButtonAt(std::string_view path) { return Part<Engine::Button>(*game, path); }
    std::string FocusName() {
        const Engine::Button* focus = input->Focus();
        return focus == nullptr ? "" : focus->Owner().Name();
    }
    void ShowPopup() {
        game->FindChild("Popup")->SetActive(true);
        Layout();
    }

    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        return event;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        return event;
    }
    void Press(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        input->Handle(Key(SDL_KEYDOWN, key, mod));
        input->Handle(Key(SDL_KEYUP, key, mod));
    }
    // A click at window coordinates of the 360 x 640 output.
    void Click(int x, int y) {
        input->Handle(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
        input->Handle(Mouse(SDL_MOUSEBUTTONUP, x, y));
    }

    Engine::SceneObject* game = nullptr;
    Shared::FrontEndConfig config;
    std::unique_ptr<InputController> input;
    Engine::Viewport viewport{};
    std::vector<std::string> taps;
};

TEST_F(InputControllerTest, AClickTapsTheTopmostTappableElementUnderIt) {
    Click(60, 620);  // reference (120, 1240): the first menu button
    Click(300, 620);
    Click(340, 20);   // the screen's close button, top right
    Click(180, 130);  // reference (360, 260): the first list item
    EXPECT_THAT(taps, ElementsAre("Menu/TechnologiesButton", "Menu/ActivitiesButton",
                                  "Screen/CloseButton", "List/Item1"));
    taps.clear();
    Click(50, 375);  // the disabled button swallows the tap
    Click(5, 50);    // nothing tappable there
    EXPECT_THAT(taps, IsEmpty());
}

TEST_F(InputControllerTest, APopUpThatStopsTapsKeepsThemFromWhatLiesUnderIt) {
    ShowPopup();
    Click(180, 130);  // the list item is under the pop-up
    Click(180, 275);  // the pop-up's button, reference centre (360, 550)
    Click(60, 620);   // the menu is not covered
    EXPECT_THAT(taps, ElementsAre("Popup/Ok", "Menu/TechnologiesButton"));
}

TEST_F(InputControllerTest, HighDpiAndLetterboxedPointsMapToTheReferenceScreen) {
    // A 400 x 640 window coordinate space drawn at twice the pixels, bars on the sides.
    viewport = Engine::LayoutEngine::Compute(scene.Root(), 800.0f, 1280.0f);
    input->SetViewport(viewport);
    input->SetOutput(800, 1280, 2.0f, 2.0f);
    Click(20 + 60, 620);  // 20 points of bar, then the first menu button
    Click(10, 620);       // in the bar: nothing
    EXPECT_THAT(taps, ElementsAre("Menu/TechnologiesButton"));
}

TEST_F(InputControllerTest, TheButtonLooksPressedWhileHeldAndSlidingOffCancelsTheTap) {
    auto& start = ButtonAt("Screen/Start");
    input->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 200, 375));
    EXPECT_TRUE(start.IsPressed());
    EXPECT_EQ(input->Pressed(), &start);
    input->Handle(Mouse(SDL_MOUSEMOTION, 5, 375));  // off the button (not over the list)
    EXPECT_FALSE(start.IsPressed());
    input->Handle(Mouse(SDL_MOUSEMOTION, 201, 376));  // back on it
    EXPECT_TRUE(start.IsPressed());
    input->Handle(Mouse(SDL_MOUSEMOTION, 5, 375));
    input->Handle(Mouse(SDL_MOUSEBUTTONUP, 5, 375));
    EXPECT_FALSE(start.IsPressed());
    EXPECT_THAT(taps, IsEmpty());

    // Held, then let go over it: one tap and the press is over.
    input->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 200, 375));
    input->Handle(Mouse(SDL_MOUSEBUTTONUP, 202, 376));
    EXPECT_FALSE(start.IsPressed());
    EXPECT_THAT(taps, ElementsAre("Screen/Start"));
}

TEST_F(InputControllerTest, AnElementClosedWhileHeldIsForgottenSafely) {
    input->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 200, 375));
    // The screen goes (a tap elsewhere, a frame's end): its objects are freed.
    game->FindChild("Screen")->Destroy();
    scene.Step();
    Layout();
    EXPECT_EQ(input->Pressed(), nullptr);
    input->Handle(Mouse(SDL_MOUSEMOTION, 210, 375));
    input->Handle(Mouse(SDL_MOUSEBUTTONUP, 200, 375));
    EXPECT_THAT(taps, IsEmpty());
}

TEST_F(InputControllerTest, TouchesTapLikeClicksAndTheirMouseCopiesAreIgnored) {
    auto finger = [](Uint32 type, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = 7;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    };
    input->Handle(finger(SDL_FINGERDOWN, 0.5f, 0.97f));  // the middle menu button
    EXPECT_TRUE(ButtonAt("Menu/BuildingsButton").IsPressed());
    // SDL also sends a mouse copy of the touch; it must not tap a second time.
    SDL_Event copy = Mouse(SDL_MOUSEBUTTONDOWN, 180, 620);
    copy.button.which = SDL_TOUCH_MOUSEID;
    input->Handle(copy);
    copy.type = SDL_MOUSEBUTTONUP;
    input->Handle(copy);
    input->Handle(finger(SDL_FINGERUP, 0.5f, 0.97f));
    EXPECT_THAT(taps, ElementsAre("Menu/BuildingsButton"));
}

TEST_F(InputControllerTest, DraggingOrWheelingALongListScrollsItWithoutTapping) {
    auto& list = *game->FindChild("Screen/List")->GetComponent<Engine::LayoutGroup>();
    // Five items of 150 in a box of 400: 350 to scroll.
    input->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 180, 250));
    input->Handle(Mouse(SDL_MOUSEMOTION, 180, 230));
    input->Handle(Mouse(SDL_MOUSEMOTION, 180, 200));
    input->Handle(Mouse(SDL_MOUSEBUTTONUP, 180, 200));
    EXPECT_FLOAT_EQ(list.Scroll(), 100.0f);  // 50 window points, 100 reference units
    EXPECT_THAT(taps, IsEmpty());
    Layout();

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = -10.0f;  // far down: stops at the end
    wheel.wheel.mouseX = 180;
    wheel.wheel.mouseY = 200;
    input->Handle(wheel);
    EXPECT_FLOAT_EQ(list.Scroll(), 350.0f);
    wheel.wheel.preciseY = 1.0f;
    input->Handle(wheel);
    EXPECT_FLOAT_EQ(list.Scroll(), 350.0f - config.scrollStep);
    // A wheel where nothing scrolls changes nothing.
    EXPECT_FALSE(input->ScrollAt({360.0f, 1240.0f}, 100.0f));
}

TEST_F(InputControllerTest, TabWalksTheReachableElementsInTreeOrderAndEnterTapsTheFocusedOne) {
    std::vector<std::string> order;
    for (const Engine::Button* button : input->FocusOrder())
        order.push_back(button->Owner().Name());
    // The disabled one is left out.
    EXPECT_THAT(order,
                ElementsAre("TechnologiesButton", "BuildingsButton", "ActivitiesButton",
                            "CloseButton", "Item1", "Item2", "Item3", "Item4", "Item5", "Start"));
    Press(SDLK_TAB);
    EXPECT_EQ(FocusName(), "TechnologiesButton");
    Press(SDLK_TAB);
    EXPECT_EQ(FocusName(), "BuildingsButton");
    Press(SDLK_TAB, KMOD_LSHIFT);
    Press(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(FocusName(), "Start") << "Shift+Tab wraps to the last";
    Press(SDLK_TAB);
    EXPECT_EQ(FocusName(), "TechnologiesButton") << "Tab wraps to the first";

    // Enter shows the press while held and taps on release.
    input->Handle(Key(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_TRUE(ButtonAt("Menu/TechnologiesButton").IsPressed());
    EXPECT_THAT(taps, IsEmpty());
    input->Handle(Key(SDL_KEYUP, SDLK_RETURN));
    EXPECT_FALSE(ButtonAt("Menu/TechnologiesButton").IsPressed());
    Press(SDLK_SPACE);
    EXPECT_THAT(taps, ElementsAre("Menu/TechnologiesButton", "Menu/TechnologiesButton"));
}

TEST_F(InputControllerTest, FocusOnAnItemOutsideItsListScrollsTheListToIt) {
    auto& list = *game->FindChild("Screen/List")->GetComponent<Engine::LayoutGroup>();
    for (int i = 0; i < 9; ++i)
        Press(SDLK_TAB);
    EXPECT_EQ(FocusName(), "Item5");
    // Item5 lies at 600..750 of the content, the box shows 400: scrolled to its end.
    EXPECT_FLOAT_EQ(list.Scroll(), 350.0f);
    // The window lays out again after every event.
    for (int i = 0; i < 3; ++i) {
        Layout();
        Press(SDLK_TAB, KMOD_LSHIFT);
    }
    EXPECT_EQ(FocusName(), "Item2");
    EXPECT_FLOAT_EQ(list.Scroll(), 150.0f);
}

TEST_F(InputControllerTest, WhileAPopUpIsOpenTheFocusSkipsWhatItCovers) {
    Press(SDLK_TAB);
    ShowPopup();
    // The menu button under no pop-up stays; the screen's elements under it go.
    std::vector<std::string> order;
    for (const Engine::Button* button : input->FocusOrder())
        order.push_back(button->Owner().Path());
    EXPECT_THAT(order, ElementsAre("Game/Menu/TechnologiesButton", "Game/Menu/BuildingsButton",
                                   "Game/Menu/ActivitiesButton", "Game/Screen/CloseButton",
                                   "Game/Popup/Ok", "Game/Popup/CloseButton"));
    // The element focused before the pop-up that it covers loses the ring.
    for (int i = 0; i < 5; ++i)
        Press(SDLK_TAB);
    EXPECT_EQ(FocusName(), "CloseButton");
    ASSERT_NE(input->Focus(), nullptr);
    EXPECT_EQ(input->Focus()->Owner().Parent()->Name(), "Popup");
}

TEST_F(InputControllerTest, APanelThatIsTappableAndStopsTapsHidesWhatItCoversFromTheKeysToo) {
    // A sheet over the screen's lower part that closes when tapped anywhere.
    Engine::SceneObject& sheet = game->CreateChild("Sheet");
    auto& layout = sheet.AddComponent<Engine::Layout>();
    layout.SetAnchors({0, 0}, {0, 0});
    layout.SetPivot({0, 0});
    layout.SetPosition({0, 650});
    layout.SetSize({720, 300});
    layout.SetBlocksTaps(true);
    Engine::Button& close = sheet.AddComponent<Engine::Button>();
    close.SetOnTap([this] { taps.push_back("Sheet"); });
    Layout();
    // Start (centre 400, 750) and the items scrolled under the sheet cannot be
    // touched, so Tab does not reach them either: one answer for both.
    EXPECT_EQ(Engine::TapRouter::HitTest(scene.Root(), {400, 750}), &close);
    std::vector<std::string> order;
    for (const Engine::Button* button : input->FocusOrder())
        order.push_back(button->Owner().Name());
    EXPECT_THAT(order, ElementsAre("TechnologiesButton", "BuildingsButton", "ActivitiesButton",
                                   "CloseButton", "Item1", "Item2", "Item3", "Sheet"));
}

TEST_F(InputControllerTest, ArrowsMoveTheFocusByPlaceWithinTheTopScreenOrPopUp) {
    // No focus yet: the first of the screen on top, not the menu under it.
    Press(SDLK_DOWN);
    EXPECT_EQ(FocusName(), "CloseButton");
    Press(SDLK_DOWN);
    EXPECT_EQ(FocusName(), "Item1") << "the list's row under the close control";
    Press(SDLK_DOWN);
    EXPECT_EQ(FocusName(), "Item2");
    Press(SDLK_RIGHT);
    EXPECT_EQ(FocusName(), "Item2") << "nothing to the right: it stays";
    Press(SDLK_UP);
    Press(SDLK_UP);
    Press(SDLK_UP);
    EXPECT_EQ(FocusName(), "CloseButton") << "the top of the screen, never the menu";

    // A pop-up over the screen keeps the arrows inside it.
    ShowPopup();
    Press(SDLK_DOWN);
    EXPECT_EQ(FocusName(), "Ok");
    Press(SDLK_DOWN);
    EXPECT_EQ(FocusName(), "Ok") << "the menu under the pop-up is not reached";
    Press(SDLK_UP);
    EXPECT_EQ(input->Focus()->Owner().Path(), "Game/Popup/CloseButton");
    Press(SDLK_RETURN);
    EXPECT_THAT(taps, ElementsAre("Popup/CloseButton"));
}

// The guide's pages and a row of pop-ups played with Enter alone: the element
// a key tapped away hands the ring to the first of what is on top then.
TEST_F(InputControllerTest, AnElementAKeyTappedAwayHandsTheRingOnAndEnterPlaysOn) {
    ShowPopup();
    Engine::SceneObject& popup = *game->FindChild("Popup");
    ButtonAt("Popup/Ok").SetOnTap([&] {
        taps.push_back("Popup/Ok");
        popup.FindChild("Ok")->SetActive(false);
    });
    Press(SDLK_DOWN);
    ASSERT_EQ(FocusName(), "Ok");
    Press(SDLK_RETURN);
    Layout();
    const auto focusPath = [this] {
        return input->Focus() == nullptr ? std::string() : input->Focus()->Owner().Path();
    };
    EXPECT_EQ(focusPath(), "Game/Popup/CloseButton");
    ButtonAt("Popup/CloseButton").SetOnTap([&] {
        taps.push_back("Popup/CloseButton");
        popup.SetActive(false);
        scene.Screens().Pop(popup);
    });
    Press(SDLK_RETURN);
    Layout();
    EXPECT_EQ(focusPath(), "Game/Screen/CloseButton") << "the pop-up closed: the screen under it";
    Press(SDLK_RETURN);
    EXPECT_THAT(taps, ElementsAre("Popup/Ok", "Popup/CloseButton", "Screen/CloseButton"));

    // A click put the ring away: nothing takes it on.
    Click(60, 620);
    EXPECT_EQ(input->Focus(), nullptr);
}

TEST_F(InputControllerTest, AClickPutsTheRingAwayAndTheNextKeyBringsItBack) {
    Press(SDLK_DOWN);
    ASSERT_NE(input->Focus(), nullptr);
    Click(60, 620);
    EXPECT_EQ(input->Focus(), nullptr) << "no ring after a click";
    Press(SDLK_RIGHT);
    EXPECT_EQ(FocusName(), "CloseButton");
}

// A screen of figures: a close button and a list of text longer than its box.
constexpr const char* FiguresJson = R"({
  "name": "Figures",
  "layout": {"anchor": "stretch"},
  "children": [
    {"name": "CloseButton", "layout": {"anchor": "top-right", "size": [100, 100]}, "button": true},
    {"name": "Lines", "layout": {"anchor": "top-left", "position": [0, 200], "size": [720, 400],
                                 "clip": true},
     "list": {},
     "children": [
      {"name": "Line1", "layout": {"size": [0, 150]}},
      {"name": "Line2", "layout": {"size": [0, 150]}},
      {"name": "Line3", "layout": {"size": [0, 150]}},
      {"name": "Line4", "layout": {"size": [0, 150]}},
      {"name": "Line5", "layout": {"size": [0, 150]}}]}
  ]})";

// Text the focus cannot walk is read on by the arrows, a wheel's step at a
// time, once nothing lies that way.
TEST_F(InputControllerTest, ArrowsWithNothingThatWayScrollAListOfText) {
    game->SetActive(false);
    Engine::SceneObject& figures = Build("figures", FiguresJson);
    scene.Screens().Push(figures, Engine::ScreenStack::Kind::Screen);
    Part<Engine::Button>(figures, "CloseButton").SetOnTap([this] { taps.push_back("close"); });
    Layout();
    auto& lines = *figures.FindChild("Lines")->GetComponent<Engine::LayoutGroup>();
    Press(SDLK_DOWN);
    ASSERT_EQ(FocusName(), "CloseButton");
    EXPECT_FLOAT_EQ(lines.Scroll(), 0.0f);
    Press(SDLK_DOWN);
    EXPECT_EQ(FocusName(), "CloseButton");
    EXPECT_FLOAT_EQ(lines.Scroll(), config.scrollStep);
    for (int step = 0; step < 10; ++step) {
        Layout();
        Press(SDLK_DOWN);
    }
    EXPECT_FLOAT_EQ(lines.Scroll(), 350.0f) << "to its end, no further";
    Press(SDLK_UP);
    EXPECT_FLOAT_EQ(lines.Scroll(), 350.0f - config.scrollStep);
}

// Two finished trips side by side, each with its shares and a collect button
// that shows after a pick, under a row of tabs; the second tab is selected.
constexpr const char* TripsJson = R"({
  "name": "Trips",
  "layout": {"anchor": "stretch"},
  "children": [
    {"name": "Tabs", "layout": {"anchor": "stretch-top", "size": [0, 100]}, "row": {},
     "children": [
      {"name": "DayTab", "layout": {"size": [200, 0]}, "button": true,
       "children": [{"name": "Selected", "active": false}]},
      {"name": "WeekTab", "layout": {"size": [200, 0]}, "button": true,
       "children": [{"name": "Selected"}]},
      {"name": "AllTab", "layout": {"size": [200, 0]}, "button": true,
       "children": [{"name": "Selected", "active": false}]}]},
    {"name": "Left", "layout": {"anchor": "top-left", "position": [0, 200], "size": [360, 400]},
     "children": [
      {"name": "Loot1", "layout": {"anchor": "top-left", "size": [100, 100]}, "button": true},
      {"name": "Loot2", "layout": {"anchor": "top-right", "size": [100, 100]}, "button": true},
      {"name": "CollectButton", "active": false, "layout": {"anchor": "stretch-bottom",
       "size": [0, 80]}, "button": true}]},
    {"name": "Right", "layout": {"anchor": "top-left", "position": [360, 200], "size": [360, 400]},
     "children": [
      {"name": "Loot1", "layout": {"anchor": "top-left", "size": [100, 100]}, "button": true},
      {"name": "Loot2", "layout": {"anchor": "top-right", "size": [100, 100]}, "button": true},
      {"name": "CollectButton", "active": false, "layout": {"anchor": "stretch-bottom",
       "size": [0, 80]}, "button": true}]}
  ]})";

TEST_F(InputControllerTest, KeysPickAndCollectAShareNearTheFocusAndCycleTheTabs) {
    game->SetActive(false);
    Engine::SceneObject& trips = Build("trips", TripsJson);
    scene.Screens().Push(trips, Engine::ScreenStack::Kind::Screen);
    std::vector<std::string> tapped;
    for (const char* side : {"Left", "Right"}) {
        Engine::SceneObject& card = *trips.FindChild(side);
        for (const char* loot : {"Loot1", "Loot2"}) {
            Part<Engine::Button>(card, loot).SetOnTap([&tapped, &card, side, loot] {
                tapped.push_back(std::string(side) + "/" + loot);
                card.FindChild("CollectButton")->SetActive(true);  // shown on a pick
            });
        }
        Part<Engine::Button>(card, "CollectButton").SetOnTap([&tapped, side] {
            tapped.push_back(std::string(side) + "/CollectButton");
        });
    }
    for (const char* tab : {"DayTab", "WeekTab", "AllTab"})
        Part<Engine::Button>(*trips.FindChild("Tabs"), tab).SetOnTap([&tapped, tab] {
            tapped.push_back(tab);
        });
    Shared::FrontEndConfig keys;
    keys.shortcuts = {{"1", "Loot1, CollectButton"}, {"2", "Loot2, CollectButton"}};
    input = std::make_unique<InputController>(scene, keys);
    Layout();

    // No focus: two trips match, and the key picks neither.
    Press(SDLK_1);
    EXPECT_THAT(tapped, IsEmpty());
    // The focus on the right trip picks there, and its collect button follows.
    for (SDL_Keycode key : {SDLK_DOWN, SDLK_RIGHT, SDLK_RIGHT, SDLK_DOWN})
        Press(key);
    ASSERT_EQ(input->Focus()->Owner().Parent()->Name(), "Right");
    Press(SDLK_2);
    EXPECT_THAT(tapped, ElementsAre("Right/Loot2", "Right/CollectButton"));

    tapped.clear();
    Press(SDLK_e);
    Press(SDLK_q);
    Press(SDLK_q, KMOD_LCTRL);  // the desktop's, not the game's
    EXPECT_THAT(tapped, ElementsAre("AllTab", "DayTab"));
    // The mark stays on WeekTab here (nothing moves it): the last one wraps to the first.
    trips.FindChild("Tabs/WeekTab/Selected")->SetActive(false);
    trips.FindChild("Tabs/AllTab/Selected")->SetActive(true);
    Press(SDLK_e);
    EXPECT_THAT(tapped, ElementsAre("AllTab", "DayTab", "DayTab"));
}

// A screen of three records in a row, one card below (its start button, or
// the locked one), a button of its own and tabs: what the technology,
// building and activities screens share. A tap on a record shows its card.
constexpr const char* RecordsJson = R"({
  "name": "Records",
  "layout": {"anchor": "stretch"},
  "children": [
    {"name": "Tabs", "layout": {"anchor": "stretch-top", "size": [0, 80]}, "row": {},
     "children": [
      {"name": "ScienceTab", "layout": {"size": [240, 0]}, "button": true,
       "children": [{"name": "Selected"}]},
      {"name": "SocialTab", "layout": {"size": [240, 0]}, "button": true,
       "children": [{"name": "Selected", "active": false}]}]},
    {"name": "List", "layout": {"anchor": "top-left", "position": [0, 100], "size": [720, 120]},
     "row": {},
     "children": [
      {"name": "Fire", "layout": {"size": [240, 0]}, "button": true,
       "children": [{"name": "ActiveBackground"}]},
      {"name": "Bow", "layout": {"size": [240, 0]}, "button": true,
       "children": [{"name": "ActiveBackground", "active": false}]},
      {"name": "Clay", "layout": {"size": [240, 0]}, "button": true,
       "children": [{"name": "ActiveBackground", "active": false}]}]},
    {"name": "Card", "layout": {"anchor": "top-left", "position": [0, 400], "size": [720, 300]},
     "children": [
      {"name": "ResearchButton", "layout": {"anchor": "stretch-bottom", "size": [0, 100]},
       "button": true},
      {"name": "ResearchButtonLocked", "active": false,
       "layout": {"anchor": "stretch-bottom", "size": [0, 100]}, "button": true}]},
    {"name": "Other", "layout": {"anchor": "top-left", "position": [0, 900], "size": [300, 100]},
     "button": true},
    {"name": "CloseButton", "layout": {"anchor": "top-right", "position": [0, 1100],
     "size": [100, 100]}, "button": true}
  ]})";

class RecordsTest : public InputControllerTest {
protected:
    void SetUp() override {
        InputControllerTest::SetUp();
        game->SetActive(false);
        records = &Build("records", RecordsJson);
        scene.Screens().Push(*records, Engine::ScreenStack::Kind::Screen);
        for (const char* item : {"Fire", "Bow", "Clay"}) {
            Part<Engine::Button>(*records, std::string("List/") + item).SetOnTap([this, item] {
                tapped.push_back(std::string("select ") + item);
                for (const auto& child : records->FindChild("List")->Children())
                    child->FindChild("ActiveBackground")->SetActive(child->Name() == item);
                selected = item;
                // The card is made again for the record it shows.
                records->FindChild("Card")->GetComponent<Engine::Layout>()->SetSize({720, 300});
            });
        }
        Part<Engine::Button>(*records, "Card/ResearchButton").SetOnTap([this] {
            tapped.push_back("start " + selected);
        });
        Part<Engine::Button>(*records, "Card/ResearchButtonLocked").SetOnTap([this] {
            tapped.push_back("locked");
        });
        for (const char* name : {"Other", "CloseButton", "Tabs/ScienceTab", "Tabs/SocialTab"})
            Part<Engine::Button>(*records, name).SetOnTap([this, name] { tapped.push_back(name); });
        keys.startButtons = {"ResearchButton", "BuildButton"};
        keys.selectedMarks = {"ActiveBackground"};
        keys.shortcuts = {{"C", "Other"}};
        keys.padButtons = {{"A", "tap"},
                           {"B", "close"},
                           {"X", "start"},
                           {"Y", "C"},
                           {"LeftShoulder", "previousTab"},
                           {"RightShoulder", "nextTab"}};
        input = std::make_unique<InputController>(scene, keys);
        Layout();
    }
    // The focus on one record, by the arrows from the first.
    void FocusOn(const char* item) {
        input->ClearFocus();
        Press(SDLK_DOWN);  // the first of the screen: a tab
        Press(SDLK_DOWN);
        while (FocusName() != item && FocusName() != "Clay")
            Press(SDLK_RIGHT);
        ASSERT_EQ(FocusName(), item);
    }

    Shared::FrontEndConfig keys;
    Engine::SceneObject* records = nullptr;
    std::string selected = "Fire";
    std::vector<std::string> tapped;
};

TEST_F(RecordsTest, SpaceStartsTheSelectedRecordUnlessTheFocusIsOnAnotherButton) {
    struct Case {
        const char* focus;  // nullptr: none (after a click)
        std::vector<std::string> taps;
    };
    const Case cases[] = {
        {nullptr, {"start Fire"}},
        {"Fire", {"start Fire"}},  // the shown card's own item
        {"Bow", {"select Bow"}},   // a tap on another item picks it, as a click would
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus != nullptr ? c.focus : "no focus");
        tapped.clear();
        selected = "Fire";
        Part<Engine::Button>(*records, "List/Fire").Tap();
        tapped.clear();
        Layout();
        if (c.focus != nullptr)
            FocusOn(c.focus);
        else
            input->ClearFocus();
        Press(SDLK_SPACE);
        EXPECT_EQ(tapped, c.taps);
    }
    // Then Space again on that item starts it.
    Layout();
    Press(SDLK_SPACE);
    EXPECT_THAT(tapped, ElementsAre("select Bow", "start Bow"));

    // Any other button under the focus is tapped as Enter would.
    tapped.clear();
    for (int step = 0; step < 2; ++step)
        Press(SDLK_DOWN);
    ASSERT_EQ(FocusName(), "Other");
    Press(SDLK_SPACE);
    EXPECT_THAT(tapped, ElementsAre("Other"));

    // A card whose start cannot act starts nothing, and the locked button is not tapped.
    tapped.clear();
    input->ClearFocus();
    records->FindChild("Card/ResearchButton")->SetActive(false);
    records->FindChild("Card/ResearchButtonLocked")->SetActive(true);
    Layout();
    Press(SDLK_SPACE);
    EXPECT_THAT(tapped, IsEmpty());
}

// A screen the goal line opened by Enter over the element that had the ring:
// the ring goes to the record whose card is shown, and Space starts it.
TEST_F(RecordsTest, TheRingGoneFromItsElementGoesToTheShownRecordNotTheFirstButton) {
    for (int step = 0; step < 4; ++step)
        Press(SDLK_DOWN);
    ASSERT_EQ(FocusName(), "Other");
    records->FindChild("Other")->SetActive(false);
    Layout();
    EXPECT_EQ(FocusName(), "Fire") << "not the first tab";
    Press(SDLK_SPACE);
    EXPECT_THAT(tapped, ElementsAre("start Fire"));
}

TEST_F(RecordsTest, APadMovesTheFocusTapsClosesStartsAndCyclesTabs) {
    Shared::TapInput rule(scene, keys);
    Shared::PadInput pad(rule);
    const auto focus = [&rule] {
        const Engine::Button* button = rule.Focus();
        return button == nullptr ? std::string() : button->Owner().Name();
    };
    // The first A only shows the focus; the next taps it, on release.
    pad.ButtonDown("A", 0.0);
    pad.ButtonUp("A", 0.1);
    EXPECT_EQ(focus(), "ScienceTab");
    EXPECT_THAT(tapped, IsEmpty());
    pad.ButtonDown("A", 0.2);
    EXPECT_THAT(tapped, IsEmpty());
    pad.ButtonUp("A", 0.3);
    EXPECT_THAT(tapped, ElementsAre("Tabs/ScienceTab"));

    // The D-pad and the stick past its dead zone move it; a held one repeats
    // after the delay, then every interval, until let go.
    tapped.clear();
    pad.ButtonDown("DpadDown", 1.0);
    pad.ButtonUp("DpadDown", 1.05);
    EXPECT_EQ(focus(), "Fire");
    pad.Stick(0.3f, 0.1f, 2.0);  // inside the dead zone
    pad.Update(3.0);
    EXPECT_EQ(focus(), "Fire");
    pad.Stick(0.9f, 0.2f, 4.0);
    EXPECT_EQ(focus(), "Bow");
    EXPECT_TRUE(pad.Holding());
    pad.Stick(0.95f, -0.1f, 4.1);  // still right: no second move
    pad.Update(4.3);
    EXPECT_EQ(focus(), "Bow");
    pad.Update(4.41);
    EXPECT_EQ(focus(), "Clay");
    pad.Stick(0.0f, 0.0f, 4.45);
    pad.Update(9.0);
    EXPECT_FALSE(pad.Holding());
    EXPECT_EQ(focus(), "Clay");

    // X starts the focused record, picking it first; Y does what C does.
    pad.ButtonDown("X", 10.0);
    pad.ButtonUp("X", 10.1);
    EXPECT_THAT(tapped, ElementsAre("select Clay", "start Clay"));
    tapped.clear();
    pad.ButtonDown("Y", 11.0);
    pad.ButtonDown("RightShoulder", 12.0);
    pad.ButtonDown("LeftShoulder", 13.0);
    pad.ButtonDown("Back", 14.0);  // nothing given to it
    pad.ButtonDown("B", 15.0);
    EXPECT_THAT(tapped, ElementsAre("Other", "Tabs/SocialTab", "Tabs/SocialTab", "CloseButton"));

    // A pad pulled out while A is held taps nothing.
    tapped.clear();
    pad.ButtonDown("A", 16.0);
    pad.Release();
    pad.ButtonUp("A", 16.1);
    EXPECT_THAT(tapped, IsEmpty());
}

TEST_F(InputControllerTest, EscapeClosesTheTopmostScreenOrPopUp) {
    Press(SDLK_ESCAPE);
    EXPECT_THAT(taps, ElementsAre("Screen/CloseButton"));
    ShowPopup();
    Press(SDLK_ESCAPE);
    EXPECT_THAT(taps, ElementsAre("Screen/CloseButton", "Popup/CloseButton"));
    // With nothing closable shown, Escape does nothing (it never quits the game).
    game->FindChild("Popup")->SetActive(false);
    game->FindChild("Screen")->SetActive(false);
    Layout();
    Press(SDLK_ESCAPE);
    EXPECT_EQ(taps.size(), 2u);
}

TEST_F(InputControllerTest, MenuShortcutsTapTheirButtonsUnlessAPopUpCoversThem) {
    Press(SDLK_t);
    Press(SDLK_b);
    Press(SDLK_a);
    Press(SDLK_x);              // not bound
    Press(SDLK_t, KMOD_LCTRL);  // the desktop's, not ours
    EXPECT_THAT(taps, ElementsAre("Menu/TechnologiesButton", "Menu/BuildingsButton",
                                  "Menu/ActivitiesButton"));
    // A pop-up over the whole screen keeps the menu shut.
    game->FindChild("Popup")->GetComponent<Engine::Layout>()->SetSize({720, 1130});
    ShowPopup();
    Press(SDLK_t);
    EXPECT_EQ(taps.size(), 3u);
}

TEST_F(InputControllerTest, TheWindowsOwnEventsBecomeActions) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(input->Handle(quit), InputController::Action::Quit);
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(input->Handle(window), InputController::Action::Quit);
    window.window.event = SDL_WINDOWEVENT_EXPOSED;
    EXPECT_EQ(input->Handle(window), InputController::Action::Redraw);
    EXPECT_EQ(input->Handle(Key(SDL_KEYDOWN, SDLK_F11)), InputController::Action::ToggleFullscreen);

    // Losing the keyboard while Enter is held lets go without tapping.
    Press(SDLK_TAB);
    input->Handle(Key(SDL_KEYDOWN, SDLK_RETURN));
    window.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input->Handle(window);
    input->Handle(Key(SDL_KEYUP, SDLK_RETURN));
    EXPECT_FALSE(ButtonAt("Menu/TechnologiesButton").IsPressed());
    EXPECT_THAT(taps, IsEmpty());
}

}  // namespace
}  // namespace Tarvic::Frontends::Window
