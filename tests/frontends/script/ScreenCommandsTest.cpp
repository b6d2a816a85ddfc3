// The driver's screen commands in process, where the clock and the exact
// text can be seen: a tap takes one frame, a failed one none, and "screen"
// only reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/Clock.h"
#include "platform/TimeSpan.h"
#include "tests/frontends/script/ScriptedGame.h"

namespace Tarvic::Frontends::Script {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ScreenCommandsTest : public ScriptedGameTest {
protected:
    std::int64_t Ticks() { return driver->Clock().Now().Ticks(); }
};

// The main screen once the guide is through: keys from 1 in tree order, one
// line per element, a newline after each.
constexpr const char* MainScreenPastTheGuide =
    "Population: 1/50 [food: growing] \u25b2 +4 food\n"
    "Wood: 0 Stone: 0 Flint: 0 Copper Ore: 0 Bones: 0 Hides: 0\n"
    "[1] Gathering can be researched\n"
    "[2] Settings\n"
    "[3] Chronicle\n"
    "[4] TECHNOLOGIES (new) [5] BUILDINGS [6] ACTIVITIES\n";

TEST_F(ScreenCommandsTest, ScreenPrintsTheSceneExactlyAndRunsNoFrame) {
    Start();
    PastTheGuide();
    const std::int64_t before = Ticks();
    const std::string text = Execute("screen");
    EXPECT_EQ(text, MainScreenPastTheGuide);
    EXPECT_EQ(Ticks(), before);
    EXPECT_EQ(Execute("screen"), text);
}

TEST_F(ScreenCommandsTest, ATapTakesExactlyOneFrameAfterIt) {
    Start();
    PastTheGuide();
    const std::int64_t before = Ticks();
    EXPECT_EQ(Execute("tap TechnologiesButton"), "");
    // Whole-number division drops the remainder of a sixtieth of a second, so the clock may have
    // moved one tick more than this. Two frames would be far outside the range.
    const std::int64_t frame = Platform::TimeSpan::TicksPerSecond / 60;
    EXPECT_GE(Ticks() - before, frame);
    EXPECT_LE(Ticks() - before, frame + 1);
    // The screen was opened before that frame: its captions are in.
    EXPECT_THAT(Execute("screen"), HasSubstr("\nTECHNOLOGIES\n[1] X\n"));
}

TEST_F(ScreenCommandsTest, TapAllClosesEveryPopUpTopmostFirstAndNoneIsNoError) {
    Start();
    PastTheGuide();
    // Two events in a row leave two pop-ups, the later one being Eclipse. One tap-all must close
    // both, so no CLOSE caption may remain afterwards.
    Execute("do event goodOmens");
    Execute("do event eclipse");
    EXPECT_THAT(Execute("screen"), HasSubstr("Eclipse"));
    EXPECT_EQ(Execute("tap-all CloseButton"), "");
    const std::string after = Execute("screen");
    EXPECT_THAT(after, Not(HasSubstr("CLOSE"))) << after;
    EXPECT_EQ(Execute("tap-all CloseButton"), "") << "none left is no error";
    EXPECT_EQ(Failure("tap-all"), "usage: tap-all NAME");
}

TEST_F(ScreenCommandsTest, AFailedTapTakesNoFrameAndTapsNothing) {
    Start();
    PastTheGuide();
    Execute("tap BuildingsButton");
    const std::string screen = Execute("screen");
    const std::int64_t before = Ticks();
    EXPECT_THAT(Failure("tap LockedButton"), HasSubstr("is not interactable now"));
    EXPECT_THAT(Failure("tap BuildButton"),
                HasSubstr("no shown tappable element matches \"BuildButton\""));
    EXPECT_EQ(Failure("tap"), "usage: tap NAME");
    EXPECT_EQ(Ticks(), before);
    EXPECT_EQ(Execute("screen"), screen);
    // The game plays on after a failure.
    Execute("tap CloseButton");
    EXPECT_EQ(Execute("screen"), MainScreenPastTheGuide);
}

TEST_F(ScreenCommandsTest, WithoutTheScreensNothingIsShownOrTapped) {
    auto withoutScreens = ScriptedGame::OnTheScreens();
    withoutScreens.views = nullptr;
    Start(std::move(withoutScreens));
    EXPECT_EQ(Execute("screen"), "");
    EXPECT_EQ(Failure("tap TechnologiesButton"),
              "no shown tappable element matches \"TechnologiesButton\"; nothing can be tapped "
              "now");
}

}  // namespace
}  // namespace Tarvic::Frontends::Script
