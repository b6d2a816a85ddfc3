// The first-run guide: its steps one at a time, its flag, and what a later
// launch does with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Templates.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "tests/ui/main/MainSceneFixture.h"
#include "tests/ui/shared/UiTestFixture.h"
#include "ui/main/Tutorial.h"

namespace Tarvic::Testing {
namespace {

using Scripts::UI::Tutorial;

// The tests below check this key both for its presence, with HasKey, and for its value, with
// GetInt, because a later launch only asks whether it is there.
constexpr const char* FinishedKey = "tutorial_finished";

class TutorialTest : public MainSceneTest {
protected:
    // Looked up afresh on each call, so it turns null once the guide has left the canvas.
    Engine::SceneObject* Guide() { return Canvas().FindChild("Tutorial"); }

    // The indexes of the steps on screen.
    std::vector<int> ShownSteps() {
        std::vector<int> shown;
        Engine::SceneObject* guide = Guide();
        // No guide gives an empty list, the same answer as a guide with no step showing; a test
        // that needs to tell them apart checks Guide() itself.
        if (guide == nullptr)
            return shown;
        // A step's index is its position among the children of Steps, so the order of those
        // children matters.
        const auto& steps = guide->FindChild("Steps")->Children();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps[i]->IsActiveInHierarchy())
                shown.push_back(static_cast<int>(i));
        }
        return shown;
    }
};

TEST_F(TutorialTest, StepsComeOneAtATimeAndTheLastOneEndsTheGuide) {
    Launch(/*withTutorial=*/true);
    const struct {
        const char* title;
        const char* button;
    } steps[] = {
        {"Seek Knowledge", "NEXT"},
        {"Raise Buildings", "NEXT"},
        {"Send Out the Tribe", "NEXT"},
        {"Feed Your People", "BEGIN"},
    };
    // The table drives the loop, so a guide with more or fewer steps has to stop the test here.
    ASSERT_EQ(Views().tutorial->Steps().size(), std::size(steps));
    for (int i = 0; i < static_cast<int>(std::size(steps)); ++i) {
        SCOPED_TRACE(steps[i].title);
        EXPECT_EQ(ShownSteps(), std::vector<int>{i});
        // CurrentStep counts from one and ShownSteps from zero: on the first pass index 0 is shown
        // and CurrentStep is 1.
        EXPECT_EQ(Views().tutorial->CurrentStep(), i + 1);
        EXPECT_TRUE(ScreenHas(steps[i].title)) << Screen();
        // The "] " in front makes the search stricter than the bare word, which could also turn up
        // in a step's own text.
        EXPECT_TRUE(ScreenHas(std::string("] ") + steps[i].button)) << Screen();
        // Checked before each tap, the last one included: the flag must still be absent while the
        // fourth step is on screen.
        EXPECT_FALSE(Platform::Services::GetSettings().HasKey(FinishedKey));
        Tap("NextButton");  // one step shown, so one button of that name
        Frame();
    }
    EXPECT_EQ(Guide(), nullptr);
    EXPECT_EQ(Views().tutorial, nullptr);
    EXPECT_EQ(Platform::Services::GetSettings().GetInt(FinishedKey), 1);
    EXPECT_FALSE(ScreenHas("Feed Your People"));
}

TEST_F(TutorialTest, TheFlagReachesStorageWithTheNextSaveOfTheSettings) {
    Launch(true);
    // Read before the taps, because Views().tutorial is null once the guide has ended.
    const std::size_t steps = Views().tutorial->Steps().size();
    for (std::size_t i = 0; i < steps; ++i)
        Tap("NextButton");
    Frame();
    ASSERT_EQ(Guide(), nullptr);
    // Not written to the file by itself...
    Platform::SettingsStore unsaved(DataDir() / "settings.json");
    // A second store on the same file sees only what was saved, while the game's own settings
    // already hold the key in memory.
    EXPECT_FALSE(unsaved.HasKey(FinishedKey));
    // ...but by the population tick's save a minute later.
    Wait(61.0);
    // Opened after the wait, so that it reads the file as the save left it.
    Platform::SettingsStore saved(DataDir() / "settings.json");
    EXPECT_TRUE(saved.HasKey(FinishedKey));

    game.Quit();
    game.Launch();
    Frame();
    EXPECT_EQ(Guide(), nullptr);
}

TEST_F(TutorialTest, AGuideLeftUnfinishedStartsAgainFromTheFirstStep) {
    Launch(true);
    Tap("NextButton");
    Frame();
    // Proves that the guide had moved on; otherwise index 0 after the relaunch could just mean a
    // tap that did nothing.
    ASSERT_EQ(ShownSteps(), std::vector<int>{1});
    game.Quit();
    game.Launch();
    Frame();
    EXPECT_EQ(ShownSteps(), std::vector<int>{0});
}

TEST_F(TutorialTest, AnyStoredFlagKeepsTheGuideAway) {
    // The presence of the key decides and not its value, so a stored 0 keeps the guide away just
    // as 1 does.
    for (const int value : {1, 0, 7}) {
        SCOPED_TRACE(value);
        Settings().SetInt(FinishedKey, value);
        Settings().Save();
        game.Launch();
        Frame();
        EXPECT_EQ(Guide(), nullptr);
        EXPECT_FALSE(ScreenHas("Seek Knowledge"));
        game.Quit();
        ReloadSettings();
    }
}

class TutorialTemplateTest : public UiTest {};

TEST_F(TutorialTemplateTest, AGuideWithoutStepsFinishesOnItsFirstFrame) {
    Engine::Templates::Define("test/NoSteps", R"({ "children": [ { "name": "Steps" } ] })");
    Create<Tutorial>("test/NoSteps");
    // The object goes by the last part of the template's name. It has to exist before the frame,
    // or its absence afterwards would prove nothing.
    ASSERT_NE(Root().FindChild("NoSteps"), nullptr);
    Frame();
    EXPECT_EQ(Root().FindChild("NoSteps"), nullptr);
    EXPECT_EQ(Platform::Services::GetSettings().GetInt(FinishedKey), 1);
}

TEST_F(TutorialTemplateTest, AStepWithoutItsButtonIsRefusedAtLoad) {
    Engine::Templates::Define(
        "test/Trap",
        R"({ "children": [ { "name": "Steps", "children": [ { "name": "Step1" } ] } ] })");
    // Calls the engine directly, because the fixture's Create throws when a template does not
    // build.
    EXPECT_EQ(Engine::Templates::Create<Tutorial>("test/Trap", Root()), nullptr);
    bool logged = false;
    for (const auto& line : LogLines().Lines())
        logged = logged || line.text.find("NextButton") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace Tarvic::Testing
