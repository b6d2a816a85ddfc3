// The screens and pop-ups the player opens are the scene's stack: each opens
// onto it and closes off it, and Escape and the away report ask it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GlobalRepository.h"
#include "engine/ScreenStack.h"
#include "engine/TapRouter.h"
#include "model/EffectEvent.h"
#include "model/EventsPool.h"
#include "tests/ui/main/MainSceneFixture.h"
#include "ui/activities/ActivitiesScreen.h"
#include "ui/build/BuildingScreen.h"
#include "ui/chronicle/ChronicleScreen.h"
#include "ui/main/AwayReportPopup.h"
#include "ui/main/EndingPopup.h"
#include "ui/main/EventPopup.h"
#include "ui/main/KeysPopup.h"
#include "ui/main/LanguagePopup.h"
#include "ui/main/NewTribePopup.h"
#include "ui/main/PopulationAlertPopup.h"
#include "ui/main/SettingsPopup.h"
#include "ui/main/WarningsPopup.h"
#include "ui/tech/TechScreen.h"

namespace Tarvic::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class OpenScreensTest : public MainSceneTest {
protected:
    std::vector<std::string> Open() {
        std::vector<std::string> names;
        for (const Engine::SceneObject* shown : game.GetScene().Screens().Shown())
            names.push_back(shown->Name());
        return names;
    }
};

TEST_F(OpenScreensTest, EachScreenAndPopUpIsOnTheStackWhileItIsOpen) {
    Launch();
    EXPECT_THAT(Open(), IsEmpty());
    Tap("TechnologiesButton");
    Frame();
    Tap("TechnologiesButton");
    Frame();
    ASSERT_EQ(Open().size(), 2u);
    const std::string screen = Open()[0];
    EXPECT_FALSE(game.GetScene().Screens().HasPopup());

    // An event strikes: a pop-up over the two screens.
    const auto eventItem = Core::GlobalRepository::EventsPool->GetEventByLabel(
        Core::Model::EffectEvent::EventLabel::goodOmens);
    game.Objects().gameEventsManager->StrikeEvent(eventItem);
    Frame();
    ASSERT_EQ(Open().size(), 3u);
    EXPECT_TRUE(game.GetScene().Screens().HasPopup());
    auto* popup = game.GetScene().Screens().Top()->GetComponent<Scripts::UI::EventPopup>();
    ASSERT_NE(popup, nullptr);

    popup->Close();
    Frame();
    EXPECT_THAT(Open(), ElementsAre(screen, screen));
    EXPECT_FALSE(game.GetScene().Screens().HasPopup());
}

template <typename T>
Tarvic::UI::StackedView* OpenPopup(Engine::SceneObject& place) {
    return Engine::Templates::Create<T>(T::Template, place);
}
template <typename T>
Tarvic::UI::StackedView* OpenScreen(Engine::SceneObject& place) {
    T* screen = Engine::Templates::Create<T>(T::ScreenTemplate, place);
    if (screen != nullptr)
        screen->Init();
    return screen;
}

// Every screen and pop-up of the game: on the stack as what it is while
// open, its close button takes it off, and a second close changes nothing.
TEST_F(OpenScreensTest, EveryCloseButtonTakesItsScreenOrPopUpOffTheStack) {
    using namespace Scripts::UI;
    using Kind = Engine::ScreenStack::Kind;
    struct Case {
        const char* name;
        Tarvic::UI::StackedView* (*open)(Engine::SceneObject&);
        Kind kind;
    };
    const std::vector<Case> cases = {
        {"settings", &OpenPopup<SettingsPopup>, Kind::Popup},
        {"keys", &OpenPopup<KeysPopup>, Kind::Popup},
        {"language", &OpenPopup<LanguagePopup>, Kind::Popup},
        {"warnings", &OpenPopup<WarningsPopup>, Kind::Popup},
        {"new tribe", &OpenPopup<NewTribePopup>, Kind::Popup},
        {"event", &OpenPopup<EventPopup>, Kind::Popup},
        {"away report", &OpenPopup<AwayReportPopup>, Kind::Popup},
        {"ending", &OpenPopup<EndingPopup>, Kind::Popup},
        {"population alert", &OpenPopup<MainScreen::PopulationAlertPopup>, Kind::Popup},
        {"technologies", &OpenScreen<UI::TechScreen::TechScreen>, Kind::Screen},
        {"buildings", &OpenScreen<UI::BuildScreen::BuildingScreen>, Kind::Screen},
        {"activities", &OpenScreen<ActivitiesScreen>, Kind::Screen},
        {"chronicle", &OpenScreen<UI::Chronicle::ChronicleScreen>, Kind::Screen},
    };
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tarvic::UI::StackedView* view = c.open(Canvas());
        ASSERT_NE(view, nullptr);
        Engine::SceneObject& owner = view->Owner();
        EXPECT_EQ(game.GetScene().Screens().Top(), &owner);
        EXPECT_EQ(game.GetScene().Screens().KindOf(owner), c.kind);
        const auto tapped = Engine::TapRouter::TapByName(owner, "CloseButton");
        ASSERT_TRUE(tapped) << tapped.error;
        EXPECT_TRUE(owner.IsDestroyed());
        view->Close();
        Frame();
        EXPECT_EQ(game.GetScene().Screens().Size(), 0u);
        EXPECT_THAT(Open(), IsEmpty());
    }
}

}  // namespace
}  // namespace Tarvic::Testing
