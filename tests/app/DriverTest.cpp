// End to end through the scripted driver: the built tarvic-cli plays the game
// from a script, and the tests read what it prints.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/CliScriptTest.h"
#include "tests/support/ProgramRun.h"

namespace Tarvic {
namespace {

using Json = nlohmann::json;

using CliRun = Testing::ProgramRun;
using Testing::Named;

class DriverTest : public Testing::CliScriptTest {
protected:
    void SetUp() override {
        CliScriptTest::SetUp();
        gameDir = DataDir() / "game";
    }

    // Runs the driver on `script`, with its temporary directories under the
    // scratch folder so that a test can see that they are removed.
    CliRun Run(const std::string& script, std::vector<std::string> options) {
        return RunScript(script, std::move(options), Errors::Apart);
    }

    // The folder is the same on each call within a test, so a second call would carry on the first
    // one's game. The fixed clock and seed make exact times and amounts testable.
    CliRun RunInGameDir(const std::string& script) {
        return Run(script, {"--data-dir", gameDir.string(), "--clock", "2026-06-15T12:00:00",
                            "--seed", "42"});
    }

    // Gives the names in printed order, repeats included, so callers can compare whole sequences.
    static std::vector<std::string> EventNames(const CliRun& run, const std::string& kind) {
        std::vector<std::string> names;
        for (const auto& line : run.lines) {
            // With exceptions turned off, a line that is not JSON gives a discarded value, which
            // is no object and is skipped. Plain text lines can therefore stand among the events.
            const Json event = Json::parse(line, nullptr, false);
            if (!event.is_object())
                continue;
            const auto found = event.find("kind");
            if (found != event.end() && *found == kind)
                names.push_back(event.at("name"));
        }
        return names;
    }

    std::filesystem::path gameDir;
};

TEST_F(DriverTest, TheTypicalRoad) {
    const auto run = RunInGameDir(R"(# gathering, the forest, fire and the bonfire
do research gathering
frame
wait 10s
state
do start forestGathering
wait 15s
state
do collect forestGathering 1
state
do research fire
wait 15s
do build bonfire
wait 10s
state
analytics
)");
    ASSERT_EQ(run.status, 0) << run.Text() << run.errors;
    // The script has four `state` commands, one line each, and the analytics follow. Without this
    // stop, the indexing below could read past the end.
    ASSERT_GE(run.lines.size(), 4u);

    const Json gathered = Json::parse(run.lines[0]);
    EXPECT_EQ(Named(gathered["technologies"], "gathering")["status"], "finished");
    EXPECT_EQ(Named(gathered["technologies"], "fire")["status"], "active");
    EXPECT_EQ(Named(gathered["technologies"], "stoneWorking")["status"], "active");
    EXPECT_EQ(Named(gathered["activities"], "forestGathering")["status"], "active");
    EXPECT_EQ(gathered["foodIncome"], 10.0);

    const Json trip = Json::parse(run.lines[1]);
    const Json& forest = Named(trip["activities"], "forestGathering");
    EXPECT_EQ(forest["status"], "finished");
    ASSERT_EQ(forest["loot"].size(), 3u);
    for (const auto& item : forest["loot"]) {
        EXPECT_EQ(item["label"], "wood");
        // The upper bound is exclusive: whole amounts run from 80 to 119.
        EXPECT_GE(item["amount"], 80);  // 100 give or take a fifth
        EXPECT_LT(item["amount"], 120);
    }
    // Loot is counted from zero, so this is the item that `do collect forestGathering 1` takes. It
    // is read from the state before collecting, as the list is empty afterwards.
    const int picked = forest["loot"][1]["amount"];

    const Json collected = Json::parse(run.lines[2]);
    EXPECT_EQ(collected["stock"]["wood"], picked);
    EXPECT_EQ(Named(collected["activities"], "forestGathering")["status"], "active");
    EXPECT_TRUE(Named(collected["activities"], "forestGathering")["loot"].empty());

    const Json built = Json::parse(run.lines[3]);
    EXPECT_EQ(Named(built["technologies"], "fire")["status"], "finished");
    EXPECT_EQ(Named(built["buildings"], "bonfire")["status"], "finished");
    // The stock falls by 70 between the two states. Even the smallest find is enough: 80 collected
    // leaves 10.
    EXPECT_EQ(built["stock"]["wood"], picked - 70);
    EXPECT_EQ(built["foodIncome"], 12.0);
    EXPECT_EQ(built["productivityModificator"], 15);

    const auto milestones = EventNames(run, "analytics");
    // Each finished item reports twice, first under its own name and then under a general one, so
    // four finished items give eight names. The order is part of the check.
    const std::vector<std::string> expected = {
        "tech_finished_gathering",   "technologies_finished", "activity_finished_forestGathering",
        "activities_finished",       "tech_finished_fire",    "technologies_finished",
        "building_finished_bonfire", "buildings_finished"};
    std::vector<std::string> seen;
    for (const auto& name : milestones) {
        // Notification events are left out so that their number and place do not disturb the
        // comparison of milestones.
        if (name.find("notification") == std::string::npos)
            seen.push_back(name);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(EventNames(run, "publisher"), std::vector<std::string>{"game_started"});
}

TEST_F(DriverTest, ThreeDaysAwayFinishTheResearchInProgress) {
    const auto run = RunInGameDir(R"(frame
do research gathering
wait 5s
away 3d
frame
state
log
)");
    ASSERT_EQ(run.status, 0) << run.Text() << run.errors;
    const Json state = Json::parse(run.lines.at(0));
    const Json& gathering = Named(state["technologies"], "gathering");
    EXPECT_EQ(gathering["status"], "finished");
    // The whole absence is credited at once, from the last five-second save.
    const double points = gathering["points"];
    // At one point a second this is 259200 + 5 = 259205. The points run on past the cost of the
    // research, which TheTypicalRoad finishes within ten seconds.
    EXPECT_NEAR(points, 3 * 86400.0 + 5.0, 1.0);
    // Nothing else started by itself.
    for (const auto& tech : state["technologies"])
        EXPECT_NE(tech["status"], "inProgress") << tech["label"];
    // Population: two and a half hours of growth up to the balance, then
    // steady within a step of it.
    EXPECT_NEAR(state["population"].get<double>(), 10.0, 0.05);
}

TEST_F(DriverTest, ASaveFromWhenOnlyBuildingsRaisedTheLimitShowsTheNewLimitAtOnce) {
    // Religion and cooking researched, the great hearth built: that save
    // showed 60; the same bytes give 110 from the first frame on.
    std::filesystem::create_directories(gameDir);
    const auto save = std::filesystem::path(TARVIC_SOURCE_DIR) / "tests" / "model" / "data" /
                      "old-limit-save.dat";
    std::filesystem::copy_file(save, gameDir / "game_model.dat");
    const auto run = RunInGameDir("frame\nscreen\nstate\n");
    ASSERT_EQ(run.status, 0) << run.Text() << run.errors;
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.front(), "Population: 10/110 [food: stable] \u25b6 0 food");
    const Json state = Json::parse(run.lines.back());
    EXPECT_EQ(state["populationLimit"], 110);
}

TEST_F(DriverTest, AwayQuitsAndLaunchesAgain) {
    const auto run = RunInGameDir(R"(frame
away 1h
frame
analytics
)");
    ASSERT_EQ(run.status, 0) << run.Text() << run.errors;
    // The absence ends one session and begins another within a single script, hence the second
    // `game_started`. A run without `away` has only the first.
    EXPECT_EQ(EventNames(run, "publisher"),
              (std::vector<std::string>{"game_started", "level_completed", "game_started"}));
}

TEST_F(DriverTest, OutputsOfTheReportingCommands) {
    const auto run = RunInGameDir(R"(frame
settings
notifications
do population 3
notifications
log
)");
    ASSERT_EQ(run.status, 0) << run.Text() << run.errors;
    const Json settings = Json::parse(run.lines.at(0));
    EXPECT_EQ(settings["app_internal_version"], 1);
    EXPECT_TRUE(settings.contains("population_processor_last_tick"));
    const Json first = Json::parse(run.lines.at(1));
    ASSERT_EQ(first.size(), 1u);  // 1 person, income 5: growing
    const Json second = Json::parse(run.lines.at(2));
    // Changing the population still leaves one pending notification, not a second beside the
    // first.
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["channel"], "population_alert");
    // The payload is a string that holds JSON text, not a nested object, so it is compared
    // character by character.
    EXPECT_EQ(second[0]["payload"], "{\"type\":\"growingToStable\"}");
    // This is 62 minutes after the starting clock, plus a sixtieth of a second cut to seven
    // decimals.
    EXPECT_EQ(second[0]["fireTime"], "2026-06-15T13:02:00.0166666");
    EXPECT_NE(run.Text().find("notification population notification sent: "), std::string::npos);
}

TEST_F(DriverTest, BrokenStoredTicksAreLoggedAndTheGamePlaysOn) {
    std::filesystem::create_directories(gameDir);
    // One value is no number at all, the other starts like one: `12x` must be refused whole, not
    // read as 12.
    std::ofstream(gameDir / "settings.json")
        << R"({"points_processor_last_tick":"soon","population_processor_last_tick":"12x"})";
    const auto run = RunInGameDir("frame\ndo research gathering\nwait 10s\nstate\nlog\n");
    ASSERT_EQ(run.status, 0) << run.Text() << run.errors;
    const Json state = Json::parse(run.lines.at(0));
    EXPECT_EQ(Named(state["technologies"], "gathering")["status"], "finished");
    int marked = 0;
    for (const auto& line : run.lines) {
        // `rfind` with position 0 can match only at the start of the line, so this is a prefix
        // test. The bracketed log mark differs from the `error: ` that a failing command prints.
        if (line.rfind("[error] ", 0) == 0 && line.find("is not a valid tick") != std::string::npos)
            ++marked;
        EXPECT_NE(line.rfind("error: ", 0), 0u) << "only a failure prints " << line;
    }
    // One entry for each broken setting, and no repeats although the game runs on for ten seconds.
    EXPECT_EQ(marked, 2);
}

TEST_F(DriverTest, TheSameSeedPlaysTheSameGame) {
    const std::string script = "frame 19000\nstate\n";  // past the first random event
    // No data directory is given, so both runs begin a new game. With a shared one, the second
    // would continue the first.
    const auto a = Run(script, {"--clock", "2026-01-10T08:00:00", "--seed", "5"});
    const auto b = Run(script, {"--clock", "2026-01-10T08:00:00", "--seed", "5"});
    ASSERT_EQ(a.status, 0) << a.Text() << a.errors;
    EXPECT_EQ(a.lines, b.lines);
    const Json state = Json::parse(a.lines.at(0));
    // Shows that a random event did happen; without one, equal output would say little about the
    // seed.
    EXPECT_FALSE(state["activeEvents"].empty());
}

TEST_F(DriverTest, TheFirstFailingCommandStopsTheScript) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"frame\nfly away\nstate\n", "error: unknown command: fly"},
        {"do research alchemy\nstate\n", "error: unknown technology: alchemy"},
        {"do build Bonfire\n", "error: unknown building: Bonfire"},
        {"do start fishing\n", "error: unknown activity: fishing"},
        {"do add gold 5\n", "error: unknown resource: gold"},
        {"do event meteor\n", "error: unknown event: meteor"},
        {"do add wood lots\n", "error: not a whole number: lots"},
        {"do collect forestGathering 0\n", "error: forestGathering has no loot item 0"},
        {"do start forestGathering\n", "error: forestGathering cannot start: it is inactive"},
        {"do research fire\n", "error: fire cannot start: it is inactive"},
        {"do build bonfire\n", "error: bonfire cannot start: it is inactive"},
        {"do upgrade bonfire\n", "error: bonfire's upgrade cannot start: it is inactive"},
        {"wait soon\n", "error: not a duration: soon"},
        {"frame -3\n", "error: not a frame count: -3"},
        {"wait -5s\n", "error: wait takes a duration of zero or more: -5s"},
        {"frame 5184001\n",
         "error: frame takes at most 5184000 frames (a day); for longer use wait or away: "
         "5184001"},
        {"frame 9223372036854775807\n",
         "error: frame takes at most 5184000 frames (a day); for longer use wait or away: "
         "9223372036854775807"},
        {"state now\n", "error: usage: state"},
        {"do dance\n",
         "error: unknown action: dance (research, build, upgrade, start, collect, add, event, "
         "population)"},
        {"do\n",
         "error: usage: do ACTION ... (research, build, upgrade, start, collect, add, "
         "event, population)"},
        {"do research\n", "error: usage: do research TECH"},
        {"do collect forestGathering\n", "error: usage: do collect ACTIVITY I"},
        {"do add wood 5 6\n", "error: usage: do add RESOURCE N"},
        {"do population inf\n", "error: not a number: inf"},
        {"do collect forestGathering +0\n", "error: not a loot index: +0"},
    };
    for (const auto& c : cases) {
        const auto run = Run(c.script, {"--clock", "2026-06-15T12:00:00"});
        EXPECT_EQ(run.status, 2) << c.script;
        ASSERT_FALSE(run.lines.empty()) << c.script;
        EXPECT_EQ(run.lines.back(), c.error) << c.script;
        EXPECT_EQ(run.lines.size(), 1u) << "nothing runs after the failure: " << c.script;
    }
}

TEST_F(DriverTest, BadOptionsAreRefused) {
    EXPECT_EQ(Run("", {"--clock", "yesterday"}).status, 2);
    EXPECT_EQ(Run("", {"--seed", "-1"}).status, 2);
    EXPECT_EQ(Run("", {"--speed", "2"}).status, 2);
    EXPECT_EQ(Run("", {"--data-dir"}).status, 2);
    // A folder reads as an empty script: it would pass having run nothing.
    const auto folder = Testing::RunProgram(Testing::CliPath(), {"--script", scratch.string()},
                                            Testing::ProgramOptions(scratch));
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.Text(),
              "error: the script " + scratch.string() + " is a folder, not a file\n");
}

TEST_F(DriverTest, ATemporaryDataDirectoryIsRemovedAtExit) {
    const auto ok = Run("frame\nstate\n", {});
    EXPECT_EQ(ok.status, 0) << ok.errors;
    const auto failed = Run("frame\nexplode\n", {});
    EXPECT_EQ(failed.status, 2);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(scratch))
        left.push_back(entry.path().filename().string());
    // The message is evaluated only when the check fails, that is, when the list has a first
    // element.
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(DriverTest, AGivenDataDirectoryKeepsTheGame) {
    ASSERT_EQ(RunInGameDir("frame\ndo research gathering\nwait 6s\n").status, 0);
    EXPECT_TRUE(std::filesystem::exists(gameDir / "settings.json"));
    // Calls `Run` directly because the clock must be later than the first launch's, here by a
    // minute.
    const auto second =
        Run("frame\nstate\n", {"--data-dir", gameDir.string(), "--clock", "2026-06-15T12:01:00"});
    ASSERT_EQ(second.status, 0) << second.errors;
    const Json state = Json::parse(second.lines.at(0));
    EXPECT_EQ(Named(state["technologies"], "gathering")["status"], "finished");
}

// The end of a script is an orderly end: what was started in its last
// second is in the save, with the moment it was credited up to.
TEST_F(DriverTest, TheEndOfAScriptSavesWhatWasJustStarted) {
    // No `wait` here, so the script ends well before a five-second save could hold the research.
    ASSERT_EQ(RunInGameDir("frame\ndo research gathering\nframe\n").status, 0);
    const auto second =
        Run("frame\nstate\n", {"--data-dir", gameDir.string(), "--clock", "2026-06-15T12:00:04"});
    ASSERT_EQ(second.status, 0) << second.errors;
    // Kept by value, since the parsed document is a temporary that ends with this statement.
    const Json gathering = Named(Json::parse(second.lines.at(0))["technologies"], "gathering");
    // Four seconds is too short to finish it, and a lost start would show `active` instead.
    EXPECT_EQ(gathering["status"], "inProgress");
}

}  // namespace
}  // namespace Tarvic
