// The screens and pop-ups the player opens are the scene's stack: each opens
// onto it and closes off it, and Escape and the away report ask it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GlobalRepository.h"
#include "engine/ScreenStack.h"
#include "model/EffectEvent.h"
#include "model/EventsPool.h"
#include "tests/ui/main/MainSceneFixture.h"
#include "ui/main/EventPopup.h"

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

}  // namespace
}  // namespace Tarvic::Testing
