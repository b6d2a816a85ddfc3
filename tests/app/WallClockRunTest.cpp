// The device's wall clock set back or ahead and then right again, in the
// built tarvic-cli: while the game plays only the time that passed is
// credited, and across a restart only the time beyond the latest moment ever
// credited. A research of cost 10 shows every second credited.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/CliScriptTest.h"
#include "tests/support/ProgramRun.h"

namespace Tarvic {
namespace {

using Json = nlohmann::json;

struct Jump {
    const char* name;
    const char* script;  // after "do research gathering"
    double points;       // the research's points at the end
    const char* status;
    const char* logged;  // a log line that says what happened; "" for none
};

void PrintTo(const Jump& jump, std::ostream* out) {
    *out << jump.name;
}

const Jump Jumps[] = {
    // While the game plays: nothing for the jump, nothing lost.
    {"AnHourBackAndRightWhilePlaying", "wait 2s\nset-clock -1h\nwait 3s\nset-clock 1h\nwait 1s\n",
     6, "inProgress", "the wall clock moved"},
    {"FourHundredDaysBackAndRightWhilePlaying",
     "wait 2s\nset-clock -400d\nwait 3s\nset-clock 400d\nwait 1s\n", 6, "inProgress", ""},
    {"AnHourAheadAndBackWhilePlaying", "wait 2s\nset-clock 1h\nwait 3s\nset-clock -1h\nwait 1s\n",
     6, "inProgress", ""},
    // Set back while the game is closed: the launch credits nothing, setting
    // it right credits nothing while playing, and the next launch credits
    // the real time since the latest moment credited: 2 + 1 played, 10 min
    // and 1 s away.
    {"AnHourBackWhileClosedAndRightWhilePlaying",
     "wait 2s\nset-clock -1h\naway 10m\nset-clock 1h\nwait 1s\naway 1s\n", 604, "finished",
     "before the latest moment credited"},
    // The latest moment credited far ahead of the clock: the clock was wrong,
    // which is said, and the five seconds since the last frame count.
    {"FourHundredDaysBackWhilePlayingThenAway", "wait 1s\nset-clock -400d\nwait 1s\naway 5s\n", 7,
     "inProgress", "cannot be one of play, the clock was wrong"},
};

class WallClockRunTest : public Testing::CliScriptTest,
                         public ::testing::WithParamInterface<Jump> {};

TEST_P(WallClockRunTest, CreditsOnlyTheTimeThatPassed) {
    const Jump& jump = GetParam();
    const Testing::ProgramRun run =
        RunScript("do research gathering\n" + std::string(jump.script) + "state\nlog\n",
                  {"--clock", "2026-06-15T09:00:00", "--seed", "7"});
    ASSERT_EQ(run.status, 0) << run.Text();
    Json state;
    for (const auto& line : run.lines) {
        if (!line.empty() && line.front() == '{')
            state = Json::parse(line);
    }
    ASSERT_TRUE(state.contains("technologies")) << run.Text();
    const Json& gathering = Testing::Named(state["technologies"], "gathering");
    EXPECT_DOUBLE_EQ(gathering["points"].get<double>(), jump.points) << run.Text();
    EXPECT_EQ(gathering["status"], jump.status);
    if (*jump.logged != '\0') {
        EXPECT_NE(run.Text().find(jump.logged), std::string::npos) << run.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(Jumps, WallClockRunTest, ::testing::ValuesIn(Jumps),
                         [](const auto& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace Tarvic
