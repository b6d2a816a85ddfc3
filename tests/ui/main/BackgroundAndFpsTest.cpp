// The main screen's background choice and the developer frame counter.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "model/Building.h"
#include "tests/ui/shared/UiTestFixture.h"
#include "ui/main/BackgroundManager.h"
#include "ui/main/Fps.h"

namespace Tarvic::Testing {
namespace {

using Core::Model::Building;
using Scripts::UI::BackgroundManager;
using Label = Core::Model::Building::BuildingLabel;

class BackgroundTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The least a BackgroundManager accepts: an element with an image to put the picture in.
        Engine::Templates::Define("test/Background", R"({ "image": {} })");
    }
    // Completes a building directly, without its resources, requirements or construction time.
    void Finish(Label label) { Model().GetBuildingByLabel(label)->FinishBuilding(); }
};

TEST_F(BackgroundTest, TheLatestStageOfTheSettlementWins) {
    struct Case {
        std::vector<Label> finished;
        const char* background;
    };
    // The walls outrank the fireplace, and so does the mill, whatever else is finished. Bonfire
    // and hut do not count as stages and leave the first background in place.
    const Case cases[] = {
        {{}, "background_1"},
        {{Label::bonfire, Label::hut}, "background_1"},
        {{Label::fireplace}, "background_2"},
        {{Label::mill}, "background_3"},
        {{Label::fireplace, Label::mill}, "background_3"},
        {{Label::fireplace, Label::walls}, "background_4"},
        {{Label::walls}, "background_4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        // Finished buildings stay finished, so each case needs a new world.
        NewWorld();
        for (const Label label : c.finished)
            Finish(label);
        auto& manager = Create<BackgroundManager>("test/Background");
        // The choice can be read at once, while CurrentBackground follows only on the frame that
        // applies it.
        EXPECT_EQ(manager.GetBackgroundName(), c.background);
        Frame();
        EXPECT_EQ(manager.CurrentBackground(), c.background);
        EXPECT_EQ(manager.Owner().GetComponent<Engine::Image>()->Picture().assetPath,
                  std::string("Sprites/UI/Backgrounds/") + c.background);
        // The frame after Destroy completes the removal before the next case creates its manager.
        manager.Owner().Destroy();
        Frame();
    }
}

TEST_F(BackgroundTest, ThePictureIsLoadedOnlyWhenTheChoiceChanges) {
    NewWorld();
    auto& manager = Create<BackgroundManager>("test/Background");
    EXPECT_FALSE(manager.CurrentBackground().has_value());
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(manager.Loads(), 1);
    Finish(Label::fireplace);
    Frame();
    Frame();
    // One load for the first picture and one for the fireplace; the extra frames add none.
    EXPECT_EQ(manager.Loads(), 2);
    EXPECT_EQ(manager.CurrentBackground(), "background_2");
    Finish(Label::bonfire);  // not a stage of its own
    Frame();
    EXPECT_EQ(manager.Loads(), 2);
}

TEST_F(BackgroundTest, AnElementWithoutAnImageIsRefusedAtLoad) {
    Engine::Templates::Define("test/Bare", R"({ "text": { "text": "no picture" } })");
    EXPECT_EQ(Engine::Templates::Create<BackgroundManager>("test/Bare", Root()), nullptr);
}

class FpsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Engine::Templates::Define("test/Fps", R"({ "text": { "text": "--" } })");
        auto* object = Engine::Templates::Instantiate("test/Fps", Root());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use label
        // and fps without checking them.
        ASSERT_NE(object, nullptr);
        label = object->GetComponent<Engine::TextLabel>();
        fps = &object->AddComponent<Memdra::Tools::Fps>();
    }
    void Frames(int count, double seconds) {
        for (int i = 0; i < count; ++i) {
            // Set before every frame, because the counter reads the duration of the frame being
            // run.
            Scene().SetDeltaTime(seconds);
            Frame();
        }
    }

    Engine::TextLabel* label = nullptr;
    Memdra::Tools::Fps* fps = nullptr;
};

TEST_F(FpsTest, ShowsTheAverageRateOfEvery51Frames) {
    // One frame short of a full window, so the placeholder must still be there.
    Frames(50, 1.0 / 50.0);
    EXPECT_EQ(label->Text(), "--");
    Frames(1, 1.0 / 50.0);
    EXPECT_EQ(label->Text(), "50");
    EXPECT_EQ(fps->Count(), 0);
    // The next window starts afresh: 25 frames at 40/s and 26 at 20/s.
    Frames(25, 1.0 / 40.0);
    Frames(26, 1.0 / 20.0);
    // The mean of the single rates, not frames divided by time: 1000 + 520 = 1520, and adding 25
    // before the division by 51 rounds 29.8 to 30. Dividing 51 frames by their 1.925 seconds would
    // give about 26.
    EXPECT_EQ(label->Text(), std::to_string((25 * 40 + 26 * 20 + 25) / 51));  // 29.8 -> 30
}

TEST_F(FpsTest, FramesWithoutADurationAreLeftOut) {
    // The first frame of a run has none; 1/0 would spoil its window.
    Frames(3, 0.0);
    // Frames of zero length must not even be counted, or the window would close early.
    EXPECT_EQ(fps->Count(), 0);
    Frames(51, 0.5);
    EXPECT_EQ(label->Text(), "2");
}

}  // namespace
}  // namespace Tarvic::Testing
