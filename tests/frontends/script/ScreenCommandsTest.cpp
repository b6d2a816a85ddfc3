// The driver's screen commands in process, where the clock and the exact
// text can be seen: a tap takes one frame, a failed one none, and "screen"
// only reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/Templates.h"
#include "frontends/script/Driver.h"
#include "frontends/script/ScreenCommands.h"
#include "platform/Clock.h"
#include "platform/TimeSpan.h"
#include "ui/main/MainScene.h"

namespace Tarvic::Frontends::Script {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ScreenCommandsTest : public ::testing::Test {
protected:
    void TearDown() override {
        driver.reset();
        Engine::Templates::Reset();
    }

    void Start(bool withScreens = true) {
        Frontends::Script::Driver::Options options;
        options.clock =
            Platform::DateTime::FromIsoString("2026-06-15T12:00:00", Platform::DateTimeKind::Local);
        options.seed = 42;
        if (withScreens)
            options.views = &Scripts::UI::MainScene::Setup;
        driver = std::make_unique<Frontends::Script::Driver>(std::move(options));
        ScreenCommands::Add(*driver);
    }

    std::string Execute(const std::string& line) {
        std::ostringstream out;
        driver->Execute(line, out);
        return out.str();
    }

    // The why of a failing command; a test failure when it worked.
    std::string Failure(const std::string& line) {
        try {
            Execute(line);
        } catch (const Frontends::Script::Driver::CommandError& error) {
            return error.what();
        }
        ADD_FAILURE() << line << " worked";
        return {};
    }

    std::int64_t Ticks() { return driver->Clock().Now().Ticks(); }

    void PastTheGuide() {
        for (int step = 0; step < 4; ++step)
            Execute("tap NextButton");
    }

    std::unique_ptr<Frontends::Script::Driver> driver;
};

TEST_F(ScreenCommandsTest, ScreenPrintsTheSceneExactlyAndRunsNoFrame) {
    Start();
    PastTheGuide();
    const std::int64_t before = Ticks();
    const std::string text = Execute("screen");
    // Keys from 1 in tree order, one line per element, a newline after each.
    EXPECT_EQ(text,
              "Population: 1/50 [food: growing] \u25b2 +4 food\n"
              "Wood: 0 Stone: 0 Flint: 0 Copper Ore: 0 Bones: 0 Hides: 0\n"
              "[1] Gathering can be researched\n"
              "[2] Settings\n"
              "[3] Chronicle\n"
              "[4] TECHNOLOGIES (new) [5] BUILDINGS [6] ACTIVITIES\n");
    EXPECT_EQ(Ticks(), before);
    EXPECT_EQ(Execute("screen"), text);
}

TEST_F(ScreenCommandsTest, ATapTakesExactlyOneFrameAfterIt) {
    Start();
    PastTheGuide();
    const std::int64_t before = Ticks();
    EXPECT_EQ(Execute("tap TechnologiesButton"), "");
    const std::int64_t frame = Platform::TimeSpan::TicksPerSecond / 60;
    EXPECT_GE(Ticks() - before, frame);
    EXPECT_LE(Ticks() - before, frame + 1);
    // The screen was opened before that frame: its captions are in.
    EXPECT_THAT(Execute("screen"), HasSubstr("\nTECHNOLOGIES\n[1] X\n"));
}

TEST_F(ScreenCommandsTest, TapAllClosesEveryPopUpTopmostFirstAndNoneIsNoError) {
    Start();
    PastTheGuide();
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
    EXPECT_EQ(Execute("screen"),
              "Population: 1/50 [food: growing] \u25b2 +4 food\n"
              "Wood: 0 Stone: 0 Flint: 0 Copper Ore: 0 Bones: 0 Hides: 0\n"
              "[1] Gathering can be researched\n"
              "[2] Settings\n"
              "[3] Chronicle\n"
              "[4] TECHNOLOGIES (new) [5] BUILDINGS [6] ACTIVITIES\n");
}

TEST_F(ScreenCommandsTest, WithoutTheScreensNothingIsShownOrTapped) {
    Start(false);
    EXPECT_EQ(Execute("screen"), "");
    EXPECT_EQ(Failure("tap TechnologiesButton"),
              "no shown tappable element matches \"TechnologiesButton\"; nothing can be tapped "
              "now");
}

}  // namespace
}  // namespace Tarvic::Frontends::Script
