// The report of an absence end to end: the built tarvic-cli plays, goes away
// and comes back, and the tests read the screens, the analytics and the
// state it prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/CliScriptTest.h"
#include "tests/support/ProgramRun.h"

namespace Tarvic {
namespace {

using Json = nlohmann::json;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

using Printed = Testing::ScriptOutput;

// The report of screen `at`: from its title to its close button.
std::vector<std::string> Report(const Printed& run, std::size_t at) {
    std::vector<std::string> report;
    bool in = false;
    for (const auto& line : run.screens.at(at)) {
        in = in || line == "While You Were Away";
        if (in)
            report.push_back(line);
        if (in && line == "[k] CLOSE")
            break;
    }
    return report;
}

std::vector<Json> Named(const Printed& run, const std::string& name) {
    std::vector<Json> found;
    for (const auto& event : run.events) {
        if (event.at("name") == name)
            found.push_back(event);
    }
    return found;
}

class AwayReportRunTest : public Testing::CliScriptTest {
protected:
    Printed Run(const std::string& script) {
        return PlayScript(script, {"--clock", "2026-06-15T09:00:00", "--seed", "7"});
    }

    // The guide tapped through and stored, so that a later launch skips it.
    static constexpr const char* PastTheGuide =
        "tap NextButton\ntap NextButton\ntap NextButton\ntap NextButton\nwait 6s\n";
    // A research, a construction and a trip under way, saved.
    static constexpr const char* ThreeThingsUnderWay = R"(do research gathering
wait 20s
do start forestGathering
do research fire
wait 20s
do collect forestGathering 0
do build bonfire
do research stoneWorking
do start forestGathering
wait 6s
)";
};

TEST_F(AwayReportRunTest, ThreeDaysAwayReportExactlyWhatTheyBroughtOnceTheAlertIsRead) {
    const Printed run = Run(std::string(PastTheGuide) + ThreeThingsUnderWay + R"(state
away 3d
screen        # 0 the alert of the turned food balance; the report waits
tap CloseButton
screen        # 1 the report
state
analytics
tap CloseButton
screen        # 2 the main screen again
)");
    ASSERT_EQ(run.status, 0) << run.Text();
    ASSERT_EQ(run.screens.size(), 3u) << run.Text();
    ASSERT_EQ(run.states.size(), 2u) << run.Text();

    EXPECT_THAT(run.screens[0], Contains("We need more food!"));
    EXPECT_THAT(run.screens[0], Not(Contains("While You Were Away")));

    const int before = static_cast<int>(run.states[0]["population"].get<double>());
    const int after = static_cast<int>(run.states[1]["population"].get<double>());
    ASSERT_GT(after, before);
    EXPECT_THAT(
        Report(run, 1),
        ElementsAre("While You Were Away", "You were gone 3 days.", "The elders learned",
                    "[k] Stone Working", "The tribe raised", "[k] Bonfire", "Back from the trail",
                    "[k] Forest Gathering: loot waiting", "The tribe",
                    "From " + std::to_string(before) + " to " + std::to_string(after) + " people.",
                    "Food now: 12 gathered, 12 eaten. Just enough.", "[k] CLOSE"))
        << run.Text();
    EXPECT_THAT(run.screens[2], Not(Contains("While You Were Away")));

    // One event of our own, once, with the seconds away and the counts.
    const auto reports = Named(run, "away_report");
    ASSERT_EQ(reports.size(), 1u) << run.Text();
    EXPECT_EQ(reports[0]["params"],
              Json::parse(R"({"seconds_away":"259200","research":"1","constructions":"1",
                              "upgrades":"0","trips":"1","loot_waiting":"1",
                              "events_ended":"0","population_before":")" +
                          std::to_string(before) + R"(","population_after":")" +
                          std::to_string(after) + R"("})"));
}

TEST_F(AwayReportRunTest, AnEntryOpensItsScreenWithItsCard) {
    // The first CloseButton closes the food alert, which stands before the report. The second
    // closes the card's screen, and the minute that follows gives the report a chance to return.
    const Printed run = Run(std::string(PastTheGuide) + ThreeThingsUnderWay + R"(away 3d
tap CloseButton
tap Research_stoneWorking
screen        # 0 the technologies, stone working's card
tap CloseButton
wait 1m
screen        # 1 the report is gone for good
)");
    ASSERT_EQ(run.status, 0) << run.Text();
    ASSERT_EQ(run.screens.size(), 2u) << run.Text();
    EXPECT_THAT(run.screens[0], Contains("TECHNOLOGIES"));
    EXPECT_THAT(run.screens[0], Contains(HasSubstr("> Stone Working")));
    // Its category's tab is the one marked, not the science tab a screen opens on.
    EXPECT_THAT(run.screens[0], Contains(HasSubstr("[k] SCIENCE [k] SOCIAL [k] * ENGINEERING")))
        << run.Text();
    EXPECT_THAT(run.screens[0], Not(Contains("While You Were Away")));
    EXPECT_THAT(run.screens[1], Not(Contains("While You Were Away")));
}

TEST_F(AwayReportRunTest, UnderAMinuteGivesNoneAndAMinuteThatChangedNothingSaysSoInOneLine) {
    const Printed run = Run(std::string(PastTheGuide) + R"(away 59s
screen        # 0
wait 6s       # saved: the next absence starts here
away 1m
screen        # 1
analytics
)");
    ASSERT_EQ(run.status, 0) << run.Text();
    ASSERT_EQ(run.screens.size(), 2u) << run.Text();
    EXPECT_THAT(run.screens[0], Not(Contains("While You Were Away"))) << run.Text();
    EXPECT_THAT(
        Report(run, 1),
        ElementsAre("While You Were Away", "You were gone 1 minute.",
                    "The camp was quiet: nothing changed while you were gone.", "[k] CLOSE"))
        << run.Text();
    const auto reports = Named(run, "away_report");
    ASSERT_EQ(reports.size(), 1u) << run.Text();
    EXPECT_EQ(reports[0]["params"]["seconds_away"], "60");
}

TEST_F(AwayReportRunTest, TheReportWaitsForTheAlertAndThenForTheGuide) {
    // The guide was never finished: it comes again at the next start, under
    // the alert, which the player reads first.
    const Printed run = Run(std::string(ThreeThingsUnderWay) + R"(away 3d
screen        # 0 the alert over the guide
tap CloseButton
screen        # 1 the guide
tap NextButton
tap NextButton
tap NextButton
tap NextButton
screen        # 2 the report
)");
    ASSERT_EQ(run.status, 0) << run.Text();
    ASSERT_EQ(run.screens.size(), 3u) << run.Text();
    EXPECT_THAT(run.screens[0], Contains("We need more food!"));
    EXPECT_THAT(run.screens[0], Not(Contains("While You Were Away")));
    EXPECT_THAT(run.screens[1], Contains("Seek Knowledge"));
    EXPECT_THAT(run.screens[1], Not(Contains("We need more food!")));
    EXPECT_THAT(run.screens[1], Not(Contains("While You Were Away")));
    EXPECT_THAT(Report(run, 2), Contains("[k] Bonfire")) << run.Text();
}

}  // namespace
}  // namespace Tarvic
