#include "services/DisplaySettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Motion.h"
#include "engine/TextScale.h"
#include "platform/ProcessState.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

class DisplaySettingsTest : public Testing::TestEnvironment {
protected:
    void TearDown() override {
        Platform::ProcessState::Reset();
        TestEnvironment::TearDown();
    }
};

// What a start makes of the stored values: the player's choice, the front
// end's wish for less motion where there is none, and a size the settings do
// not offer (a hand-edited file) read as normal size, with a log line.
TEST_F(DisplaySettingsTest, AStartAppliesWhatIsStoredAndNormalSizeForWhatIsNotOffered) {
    struct Case {
        const char* name;
        std::optional<int> textSize;
        std::optional<int> reduceMotion;
        bool systemWish;
        int percent;
        bool reduced;
    };
    for (const Case& c : {
             Case{"nothing stored", std::nullopt, std::nullopt, false, 100, false},
             Case{"the system's wish", std::nullopt, std::nullopt, true, 100, true},
             Case{"the player's over the system's", 150, 0, true, 150, false},
             Case{"the player's own", 125, 1, false, 125, true},
             Case{"a size not offered", 130, std::nullopt, false, 100, false},
             Case{"a size below the least", -5, std::nullopt, false, 100, false},
         }) {
        SCOPED_TRACE(c.name);
        Platform::ProcessState::Reset();
        Settings().DeleteKey(DisplaySettings::TextSizeKey);
        Settings().DeleteKey(DisplaySettings::ReduceMotionKey);
        if (c.textSize)
            Settings().SetInt(DisplaySettings::TextSizeKey, *c.textSize);
        if (c.reduceMotion)
            Settings().SetInt(DisplaySettings::ReduceMotionKey, *c.reduceMotion);
        LogLines().Clear();
        DisplaySettings::Apply(c.systemWish);
        EXPECT_EQ(Engine::TextScale::Percent(), c.percent);
        EXPECT_FLOAT_EQ(Engine::TextScale::Factor(), static_cast<float>(c.percent) / 100.0f);
        EXPECT_EQ(Engine::Motion::Reduced(), c.reduced);
        const bool refused = c.textSize && c.percent != *c.textSize;
        EXPECT_EQ(
            LogLines().Contains("settings: text size " + std::to_string(c.textSize.value_or(0)) +
                                " is not offered, normal size instead"),
            refused);
    }
}

TEST_F(DisplaySettingsTest, TheSizesComeRoundInTurnAndEachChangeMovesTheGeneration) {
    for (const int expected : {125, 150, 100, 125}) {
        const auto generation = Engine::TextScale::Generation();
        DisplaySettings::SetTextSize(DisplaySettings::NextTextSize());
        EXPECT_EQ(DisplaySettings::TextSize(), expected);
        EXPECT_EQ(Settings().GetInt(DisplaySettings::TextSizeKey), expected);
        EXPECT_NE(Engine::TextScale::Generation(), generation);
    }
    // The same size again changes nothing a layout must redo.
    const auto generation = Engine::TextScale::Generation();
    DisplaySettings::SetTextSize(125);
    EXPECT_EQ(Engine::TextScale::Generation(), generation);
}

}  // namespace
}  // namespace Tarvic
