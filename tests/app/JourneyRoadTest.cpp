// The player's journey through the built tarvic-cli: the next goal from a new
// world to the end of the age, gates that open when the tribe reaches them,
// the chronicle of a game with time away in it, the ending and a new tribe.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/PopulationCatchUp.h"
#include "tests/app/CliScriptTest.h"
#include "tests/support/ProgramRun.h"

namespace Tarvic {
namespace {

using Json = nlohmann::json;

class JourneyRoadTest : public Testing::CliScriptTest {
protected:
    using Printed = Testing::ScriptOutput;
    // The script on the tarvic-cli; its data directory kept in `dataDir` when given.
    Printed Run(const std::string& script, const std::filesystem::path& dataDir = {}) {
        std::vector<std::string> arguments = {"--clock", "2026-06-15T12:00:00", "--seed", "42"};
        if (!dataDir.empty()) {
            arguments.push_back("--data-dir");
            arguments.push_back(dataDir.string());
        }
        return PlayScript(script, arguments);
    }
    // The main screens printed, one per "screen" with no screen over it: the
    // goal line (after the stock) and the menu line.
    struct Main {
        std::string goal;
        std::string menu;
        std::string people;
    };
    static std::vector<Main> MainScreens(const Printed& printed) {
        std::vector<Main> screens;
        for (std::size_t i = 0; i + 2 < printed.lines.size(); ++i) {
            if (printed.lines[i].rfind("Population: ", 0) != 0)
                continue;
            Main screen;
            screen.people = printed.lines[i];
            const std::string& goal = printed.lines[i + 2];
            const auto key = goal.find("] ");
            screen.goal = key == std::string::npos ? goal : goal.substr(key + 2);
            for (std::size_t j = i + 1; j < printed.lines.size(); ++j) {
                if (printed.lines[j].find("TECHNOLOGIES") != std::string::npos) {
                    screen.menu = printed.lines[j];
                    break;
                }
            }
            screens.push_back(screen);
        }
        return screens;
    }
    std::string Text(const Printed& printed) {
        std::string text;
        for (const auto& line : printed.lines)
            text += line + "\n";
        return text;
    }

    static constexpr const char* PastTheGuide =
        "frame\ntap NextButton\ntap NextButton\ntap NextButton\ntap NextButton\n";
};

// The road a player takes who does what the goal line says, on the fake
// clock: time passes closed (away) so that no random event moves the head
// count, stock is given rather than gathered, and before each gate the tribe
// is set a little short of it. At each gate the line names it with the time
// the prediction gives; the real minute steps cross it in that minute, the
// line moves on and the menu's badge rises in the same frame, with the main
// screen open.
TEST_F(JourneyRoadTest, TheGoalLineLeadsThroughEveryGateToTheEndAndANewTribe) {
    struct Gate {
        const char* name;
        int people;
        const char* menu;    // the badge that rises
        const char* opened;  // the line once it is reached
        std::string before;  // what the tribe does first
    };
    const auto research = [](const std::string& label, int points) {
        return "do research " + label + "\naway " + std::to_string(points + points / 10 + 5) +
               "s\n";
    };
    const auto build = [](const std::string& label, int points) {
        return "do build " + label + "\naway " + std::to_string(points + points / 10 + 5) + "s\n";
    };
    const auto upgrades = [](const std::string& label, std::vector<int> points) {
        std::string text;
        for (const int each : points)
            text +=
                "do upgrade " + label + "\naway " + std::to_string(each + each / 10 + 5) + "s\n";
        return text;
    };
    const std::vector<Gate> gates = {
        {"Tribe", 10, "TECHNOLOGIES", "Tribe can be researched",
         research("gathering", 10) + research("fire", 15) + research("stoneWorking", 15) +
             research("religion", 90) + research("flintInstruments", 30) + research("wheel", 30) +
             research("spearHunt", 60) + research("clothes", 60) + research("bow", 60) +
             research("boats", 60) + build("bonfire", 10) + upgrades("bonfire", {10, 15, 15, 15}) +
             build("fireplace", 30) + build("altar", 60) + research("cooking", 60) +
             research("furnace", 90) + research("millstones", 90) + research("ceramics", 120) +
             build("furnace", 90) + build("mill", 120) + upgrades("mill", {120, 150, 160, 170})},
        {"Houses", 30, "TECHNOLOGIES", "Houses can be researched",
         research("tribe", 30) + build("herbalist", 60) + build("mainFireplace", 60)},
        {"Copper", 40, "TECHNOLOGIES", "Copper can be researched",
         research("houses", 60) + build("hut", 90) + research("oreGathering", 90) +
             research("livestock", 90) + build("yard", 90) + research("carts", 120) +
             research("trade", 1000)},
        {"Agriculture", 50, "TECHNOLOGIES", "Agriculture can be researched",
         research("copper", 120) + research("jewelry", 200) + research("mine", 250) +
             research("copperInstruments", 250) + research("bronze", 900) +
             research("bronzeInstruments", 1800)},
        {"Mine", 70, "BUILDINGS", "Mine can be built",
         research("agriculture", 200) + build("barn", 120) +
             upgrades("barn", {150, 160, 170, 180}) + research("cloth", 450) +
             research("plow", 1000)},
        {"Walls", 100, "BUILDINGS", "Walls can be built", build("mine", 120)},
    };
    // The minutes before the gate that pass closed, and those watched in play:
    // fewer than five, so that no random event comes (a start draws the next
    // one five to seven minutes on).
    constexpr int closedMinutes = 33;
    constexpr int watchedMinutes = 4;
    std::string script = std::string(PastTheGuide) + "screen\n";
    for (const char* resource : {"wood", "stone", "flint", "copperOre", "bones", "skin"})
        script += std::string("do add ") + resource + " 30000\n";
    for (const Gate& gate : gates) {
        // Short of the gate by what 36 steps of growth bring.
        std::ostringstream people;
        people << gate.people - 1.2;
        script += gate.before + "do population " + people.str() +
                  "\nframe\ntap-all CloseButton\ntap TechnologiesButton\ntap CloseButton\n"
                  "tap BuildingsButton\ntap CloseButton\nscreen\naway " +
                  std::to_string(closedMinutes) + "m\ntap-all CloseButton\nscreen\n";
        for (int minute = 0; minute < watchedMinutes; ++minute)
            script += "wait 1m\nscreen\n";
        script += "tap-all CloseButton\n";
    }
    // The end comes once the reports of the time away are read.
    script += build("walls", 300) + research("village", 1000) +
              "tap-all CloseButton\nframe 120\nscreen\ntap-all CloseButton\nframe 120\nscreen\n"
              "chronicle\ntap SettingsButton\ntap NewTribeButton\ntap ConfirmButton\nframe\n"
              "screen\n";

    const Printed run = Run(script, scratch / "data");
    ASSERT_EQ(run.status, 0) << Text(run);
    const std::string text = Text(run);
    const std::vector<Main> screens = MainScreens(run);
    // The new world, each gate's two looks and watched minutes, the end twice
    // and the new tribe.
    ASSERT_EQ(screens.size(), 1 + gates.size() * (2 + watchedMinutes) + 3) << text;
    EXPECT_EQ(screens.front().goal, "Gathering can be researched");

    const std::regex estimate(" \u2014 ([0-9]+) now, about ([0-9]+)\u00a0min at this food$");
    std::size_t at = 1;
    for (const Gate& gate : gates) {
        SCOPED_TRACE(gate.name);
        const std::string named =
            std::string(gate.name) + ": " + std::to_string(gate.people) + " people needed";
        const Main& first = screens[at];
        std::smatch match;
        ASSERT_EQ(first.goal.rfind(named, 0), 0u) << first.goal << "\n" << text;
        ASSERT_TRUE(std::regex_search(first.goal, match, estimate)) << first.goal;
        EXPECT_EQ(std::stoi(match[1]), gate.people - 2);
        const int minutes = std::stoi(match[2]);
        // 1.2 people at a thirtieth a minute, give or take a float's step.
        EXPECT_NEAR(minutes, 36, 1);
        EXPECT_EQ(first.menu.find(std::string(gate.menu) + " (new)"), std::string::npos)
            << first.menu;
        // Closed for a while: nearer by as much, still not there.
        const Main& back = screens[at + 1];
        ASSERT_EQ(back.goal.rfind(named, 0), 0u) << back.goal;
        ASSERT_TRUE(std::regex_search(back.goal, match, estimate)) << back.goal;
        const int left = std::stoi(match[2]);
        // The minute steps keep their own beat: within one of the prediction.
        EXPECT_NEAR(left, minutes - closedMinutes, 1);
        // In play: the minute the line said (or the one before), the gate opens.
        int opened = -1;
        for (int minute = 1; minute <= watchedMinutes; ++minute) {
            const Main& watched = screens[at + 1 + static_cast<std::size_t>(minute)];
            const bool badge =
                watched.menu.find(std::string(gate.menu) + " (new)") != std::string::npos;
            if (watched.goal.rfind(named, 0) == 0) {
                EXPECT_FALSE(badge) << "minute " << minute << ": " << watched.menu;
                continue;
            }
            opened = minute;
            EXPECT_EQ(watched.goal, gate.opened);
            EXPECT_TRUE(badge) << watched.menu;
            break;
        }
        EXPECT_GE(opened, left - 1) << text;
        EXPECT_LE(opened, left) << text;
        at += 2 + watchedMinutes;
    }

    // The end of the age: the line says so, the pop-up comes once.
    EXPECT_EQ(screens[at].goal, "The age is complete: every discovery made, every building raised");
    std::size_t endings = 0;
    for (std::size_t from = text.find("The Bronze Age Dawns"); from != std::string::npos;
         from = text.find("The Bronze Age Dawns", from + 1))
        ++endings;
    EXPECT_EQ(endings, 1u) << text;
    ASSERT_EQ(run.chronicles.size(), 1u);
    EXPECT_TRUE(run.chronicles[0]["endingShown"].get<bool>()) << run.chronicles[0].dump();

    // A new tribe: the old one kept beside the save, the line from the start.
    EXPECT_EQ(screens.back().goal, "Gathering can be researched");
    EXPECT_EQ(screens.back().people, "Population: 1/50 [food: growing] \u25b2 +4 food");
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "data")) {
        if (entry.path().filename().string().rfind("before-new-tribe-", 0) == 0)
            ++kept;
    }
    EXPECT_EQ(kept, 1);
}

TEST_F(JourneyRoadTest, ThreeDaysAwayAreThePopulationTheStepsComputedNotALine) {
    // Gathering makes the food 10; three people then grow for three and a
    // half hours and stay at ten for the rest of the absence.
    const Printed run = Run(std::string(PastTheGuide) + R"(do research gathering
wait 11s
do population 3
frame 3700
state
away 3d
frame
chronicle
state
)");
    ASSERT_EQ(run.status, 0) << Text(run);
    ASSERT_EQ(run.chronicles.size(), 1u) << Text(run);
    ASSERT_EQ(run.states.size(), 2u);
    const float income = run.states[0]["foodIncome"].get<float>();
    const int limit = run.states[0]["populationLimit"].get<int>();
    const auto& samples = run.chronicles[0]["samples"];

    // The absence: the samples marked away, after the last one in play.
    std::size_t first = 0;
    while (first < samples.size() && samples[first][4].get<float>() < 0.5f)
        ++first;
    ASSERT_GT(first, 0u);
    ASSERT_LT(first, samples.size()) << samples.dump();
    const int leftAt = samples[first - 1][0].get<int>();
    const float leftWith = samples[first - 1][1].get<float>();
    EXPECT_NEAR(leftWith, run.states[0]["population"].get<float>(), 0.01);
    int away = 0;
    bool sawTheRise = false;
    for (std::size_t i = first; i < samples.size(); ++i) {
        const auto& sample = samples[i];
        if (sample[4].get<float>() < 0.5f)
            break;
        ++away;
        const int minutes = sample[0].get<int>() - leftAt;
        const float expected =
            Core::PopulationCatchUp::RunStepByStep(leftWith, income, limit, 1.0f, minutes);
        SCOPED_TRACE("minute " + std::to_string(minutes));
        // A minute either way (the sample's minute is rounded down), which at
        // the balance is a step of the swing around it; people in hundredths.
        EXPECT_NEAR(sample[1].get<float>(), expected, 1.0f / 30.0f + 1.0f / 60.0f + 0.01f);
        sawTheRise = sawTheRise || (expected > leftWith + 1.0f && expected < 9.5f);
    }
    // Dense near the return, sparse far from it, and the rise itself seen.
    EXPECT_GE(away, 96 + 12) << samples.dump();
    EXPECT_TRUE(sawTheRise) << samples.dump();
    EXPECT_NEAR(samples.back()[1].get<float>(), run.states[1]["population"].get<float>(), 0.01);
    EXPECT_GE(run.chronicles[0]["away"].get<int>(), 3 * 24 * 3600 - 120);
}

TEST_F(JourneyRoadTest, TheChronicleReadsAsATableInTheTerminalAndClosesLikeAnyScreen) {
    const Printed run = Run(std::string(PastTheGuide) + R"(do research gathering
wait 11s
do population 3
frame 3700
away 5h
frame
tap-all CloseButton
tap ChronicleButton
screen
tap WeekTab
screen
tap CloseButton
screen
)");
    ASSERT_EQ(run.status, 0) << Text(run);
    const std::string text = Text(run);
    EXPECT_NE(text.find("CHRONICLE"), std::string::npos) << text;
    EXPECT_NE(text.find("Time | People | Limit | Food"), std::string::npos) << text;
    EXPECT_NE(text.find("(away)"), std::string::npos) << text;
    EXPECT_NE(text.find("Discoveries: 1\u00a0of\u00a030"), std::string::npos) << text;
    EXPECT_NE(text.find("Fastest research:"), std::string::npos) << text;
    // The rows on the player's clock, and the tab that was tapped marked.
    EXPECT_NE(text.find("12:00 | 1 | 50 | +4"), std::string::npos) << text;
    EXPECT_NE(text.find("* LAST WEEK"), std::string::npos) << text;
    // Closed: the last screen is the main one again.
    const auto last = text.rfind("Population: ");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(text.find("CHRONICLE", last), std::string::npos) << text;
}

TEST_F(JourneyRoadTest, AFirstIsAnnouncedOnceAndItsNoticeOpensTheChronicle) {
    const Printed run = Run(std::string(PastTheGuide) + R"(do research gathering
wait 11s
do research fire
wait 40s
frame 120
screen
tap Panel
screen
tap CloseButton
frame 120
screen
chronicle
)");
    ASSERT_EQ(run.status, 0) << Text(run);
    const std::string text = Text(run);
    const auto notice = text.find("] New in the chronicle: Fire");
    ASSERT_NE(notice, std::string::npos) << text;
    // The tap opened the chronicle with the first dated (its date held on one line by no-break
    // spaces); closed, the notice does not come back.
    EXPECT_NE(text.find("Fire: Jun\u00A015,\u00A012:00", notice), std::string::npos) << text;
    EXPECT_EQ(text.find("New in the chronicle", notice + 10), std::string::npos) << text;
    ASSERT_EQ(run.chronicles.size(), 1u);
    EXPECT_EQ(run.chronicles[0]["firsts"]["firstFire"], 0);
    EXPECT_TRUE(run.chronicles[0]["firsts"]["people10"].is_null());
}

}  // namespace
}  // namespace Tarvic
