// The screens end to end: the built tarvic-cli plays through the guide and the
// three screens with "tap", and the tests read "screen", "state" and
// "settings" from what it prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/CliScriptTest.h"
#include "tests/support/ProgramRun.h"

namespace Tarvic {
namespace {

using Json = nlohmann::json;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using Testing::Named;
using ::testing::Not;

using Printed = Testing::ScriptOutput;

class ScreensRoadTest : public Testing::CliScriptTest {
protected:
    Printed Run(const std::string& script) {
        return PlayScript(script, {"--clock", "2026-06-15T12:00:00", "--seed", "42"});
    }

    // The guide, tapped through: the start of every script below.
    static constexpr const char* PastTheGuide =
        "frame\ntap NextButton\ntap NextButton\ntap NextButton\ntap NextButton\n";
};

TEST_F(ScreensRoadTest, FromTheGuideToTheFirstLoot) {
    const Printed run = Run(R"(frame
screen                  # 0 the guide's first step
tap NextButton
tap NextButton
tap NextButton
screen                  # 1 its last step
tap NextButton
screen                  # 2 the main screen alone
settings                # 0
tap TechnologiesButton
tap fire
screen                  # 3 fire's card
tap gathering
screen                  # 4 gathering's card
tap ResearchButton
screen                  # 5 the research under way
tap CloseButton
wait 11s
screen                  # 6 the badges
tap TechnologiesButton
screen                  # 7 the technologies badge gone
settings                # 1
state                   # 0
tap CloseButton
do research fire
wait 16s
do add wood 100
screen                  # 8 the buildings badge too
tap BuildingsButton
tap bonfire
screen                  # 9 the bonfire's card
tap BuildButton
state                   # 1
wait 11s
screen                  # 10 the bonfire built
state                   # 2
tap CloseButton
tap ActivitiesButton
tap forestGathering
tap StartActivityButton
screen                  # 11 the trip under way
wait 16s
frame                   # a rebuilt card fills its captions on its next frame
screen                  # 12 the loot
state                   # 3
tap Loot2
screen                  # 13 the second share picked
tap CollectButton
state                   # 4
screen                  # 14 ready to go again
log
)");
    ASSERT_EQ(run.status, 0) << run.Text();
    ASSERT_EQ(run.screens.size(), 15u) << run.Text();
    ASSERT_EQ(run.states.size(), 5u) << run.Text();
    ASSERT_EQ(run.settings.size(), 2u) << run.Text();
    const auto& screens = run.screens;
    for (const auto& line : run.lines)
        EXPECT_EQ(line.find("[error] "), std::string::npos) << line;

    // One person eats one food: five gathered at first, ten once gathering is known.
    const auto population = [](int balance) {
        return "Population: 1/50 [food: growing] \u25b2 +" + std::to_string(balance) + " food";
    };
    const auto held = [](int wood) {
        return "Wood: " + std::to_string(wood) +
               " Stone: 0 Flint: 0 Copper Ore: 0 Bones: 0 Hides: 0";
    };
    // The guide lies over the main screen, one step at a time.
    EXPECT_THAT(screens[0], Contains("Seek Knowledge"));
    EXPECT_THAT(screens[0], Contains("[k] NEXT"));
    EXPECT_THAT(screens[1], Contains("Feed Your People"));
    EXPECT_THAT(screens[1], Not(Contains("Seek Knowledge")));
    EXPECT_THAT(screens[1], Contains("[k] BEGIN"));
    EXPECT_THAT(screens[2], ElementsAre(population(4), held(0), "[k] Gathering can be researched",
                                        "[k] Settings", "[k] Chronicle",
                                        "[k] TECHNOLOGIES (new) [k] BUILDINGS [k] ACTIVITIES"));
    EXPECT_EQ(run.settings[0]["tutorial_finished"], 1);

    // Opening the technologies clears their badge; the title shows at once,
    // so the tap's frame ran. A tapped item shows its card.
    EXPECT_THAT(screens[3], Contains("TECHNOLOGIES"));
    EXPECT_THAT(screens[3], Contains("[k] TECHNOLOGIES [k] BUILDINGS [k] ACTIVITIES"));
    EXPECT_THAT(screens[3], Contains("Gathering \u2717"));
    EXPECT_THAT(screens[3], Contains("[-] NOT YET KNOWN"));
    EXPECT_THAT(screens[3], Not(Contains("[k] RESEARCH")));
    EXPECT_THAT(screens[4], Contains("[k] > Gathering Take what the land gives."));
    EXPECT_THAT(screens[4], Contains("Food income +5"));
    EXPECT_THAT(screens[4], Contains("[k] RESEARCH"));
    // The progress with the time left, in the list and in what runs on the main screen.
    EXPECT_THAT(screens[5],
                Contains(MatchesRegex(R"(\[k\] > Gathering \[[-#]+\] [0-9]+/10 \S+ 0:[0-9]{2})")));
    EXPECT_THAT(screens[5], Contains(MatchesRegex(R"(\[-\] Gathering \[[-#]+\] [0-9]+/10 .*)")));
    EXPECT_THAT(screens[5], Not(Contains("[k] RESEARCH")));

    // Finished with the screen closed: the badges come, for the technologies
    // and for the forest that gathering opened; opening the screen clears its
    // own badge only, for good.
    EXPECT_THAT(
        screens[6],
        ElementsAre(population(9), held(0), "[k] Fire can be researched", "[k] Settings",
                    "[k] Chronicle", "[k] TECHNOLOGIES (new) [k] BUILDINGS [k] ACTIVITIES (new)"));
    EXPECT_THAT(screens[7], Contains("[k] TECHNOLOGIES [k] BUILDINGS [k] ACTIVITIES (new)"));
    EXPECT_THAT(screens[7], Contains("[k] > Fire Tame the flame."));
    EXPECT_THAT(screens[7], Contains("[k] Gathering Take what the land gives. (done)"));
    EXPECT_EQ(run.settings[1]["menu_buttons_new_technologies"], 0);
    EXPECT_EQ(run.settings[1]["menu_buttons_new_activities"], 1);
    const Json& researched = run.states[0];
    EXPECT_EQ(Named(researched["technologies"], "gathering")["status"], "finished");
    EXPECT_EQ(Named(researched["technologies"], "fire")["status"], "active");
    EXPECT_EQ(Named(researched["activities"], "forestGathering")["status"], "active");
    EXPECT_EQ(researched["foodIncome"], 10.0);

    // Fire opens the bonfire; with the wood there it can be built by taps.
    // The strip follows the stock on the next frame; `do` and `screen` run none.
    // Fire is the tribe's first in the chronicle: its notice is up a while.
    EXPECT_THAT(screens[8],
                ElementsAre(population(9), held(0), "[k] Stone Working can be researched",
                            "[k] Settings", "[k] Chronicle", "[k] New in the chronicle: Fire",
                            "[k] TECHNOLOGIES (new) [k] BUILDINGS (new) [k] "
                            "ACTIVITIES (new)"));
    EXPECT_THAT(screens[9], Contains("[k] > Bonfire (can build)"));
    EXPECT_THAT(screens[9], Contains("<wood> Wood 100/70 \u2713"));
    EXPECT_THAT(screens[9], Contains("[k] BUILD"));
    EXPECT_THAT(screens[9], Contains("[k] TECHNOLOGIES (new) [k] BUILDINGS [k] ACTIVITIES (new)"));
    const Json& building = run.states[1];
    EXPECT_EQ(Named(building["buildings"], "bonfire")["status"], "inProgress");
    EXPECT_EQ(building["stock"]["wood"], 30);
    EXPECT_THAT(screens[10], Contains("[k] > (built) Bonfire"));
    EXPECT_THAT(screens[10], Contains("Level 1 \u2192 2"));
    const Json& built = run.states[2];
    EXPECT_EQ(Named(built["buildings"], "bonfire")["status"], "finished");
    EXPECT_EQ(built["foodIncome"], 12.0);
    EXPECT_EQ(built["productivityModificator"], 15);

    // The trip: sent, back with three shares, the second one taken.
    EXPECT_THAT(screens[11], Contains("[k] > Forest Gathering (on the way)"));
    EXPECT_THAT(screens[11], Not(Contains("[k] SEND THE TRIBE")));
    EXPECT_THAT(screens[11], Contains("[k] TECHNOLOGIES (new) [k] BUILDINGS [k] ACTIVITIES"));
    const Json& back = Named(run.states[3]["activities"], "forestGathering");
    EXPECT_EQ(back["status"], "finished");
    ASSERT_EQ(back["loot"].size(), 3u);
    std::vector<int> shares;
    for (const auto& item : back["loot"]) {
        EXPECT_EQ(item["label"], "wood");
        shares.push_back(item["amount"]);
    }
    const auto share = [&](std::size_t i) { return "<wood> " + std::to_string(shares[i]); };
    EXPECT_THAT(screens[12], Contains("[k] > Forest Gathering (loot waits)"));
    EXPECT_THAT(screens[12], Contains("[k] " + share(0) + " [k] " + share(1) + " [k] " + share(2)));
    EXPECT_THAT(screens[12], Contains("[-] PICK A SHARE"));
    EXPECT_THAT(screens[13],
                Contains("[k] " + share(0) + " [k] > " + share(1) + " [k] " + share(2)));
    EXPECT_THAT(screens[13], Contains("[k] COLLECT"));
    const Json& collected = run.states[4];
    EXPECT_EQ(collected["stock"]["wood"], 30 + shares[1]);
    EXPECT_EQ(Named(collected["activities"], "forestGathering")["status"], "active");
    EXPECT_TRUE(Named(collected["activities"], "forestGathering")["loot"].empty());
    EXPECT_THAT(screens[14], Contains("[k] > Forest Gathering"));
    EXPECT_THAT(screens[14], Contains(held(30 + shares[1])));
    EXPECT_THAT(screens[14], Contains("[k] SEND THE TRIBE"));
}

// From a new world to the walls, the village and a second trip, with the
// tribe fed and grown by the game alone (the population is never set): the
// discoveries raise the limit, so the walls' 100 people come within reach.
// The stock is handed over; the trips are there to run the status refresh a
// grown tribe needs, as a collected loot does in play.
TEST_F(ScreensRoadTest, FromANewWorldToTheWallsAndTheVillageOnFoodAlone) {
    const std::string trip = "do start forestGathering\nwait 15s\ndo collect forestGathering 0\n";
    const Printed run = Run(std::string(PastTheGuide) + R"(do add wood 20000
do add stone 20000
do add flint 20000
do add copperOre 20000
do add bones 20000
do add skin 20000
do research gathering
wait 10s
do research fire
wait 15s
do research stoneWorking
wait 15s
do build bonfire
wait 10s
do upgrade bonfire
wait 10s
do upgrade bonfire
wait 15s
do upgrade bonfire
wait 15s
do upgrade bonfire
wait 15s
do build fireplace
wait 30s
do research religion
wait 90s
do research cooking
wait 60s
do research flintInstruments
wait 30s
do research spearHunt
wait 60s
do research millstones
wait 90s
do build mill
wait 120s
do upgrade mill
wait 120s
do upgrade mill
wait 150s
do upgrade mill
wait 160s
do upgrade mill
wait 170s
do research furnace
wait 90s
do research ceramics
wait 120s
state                   # 0 religion and cooking: room for 100
wait 5h
)" + trip + R"(do research tribe
wait 30s
do build herbalist
wait 60s
do build mainFireplace
wait 60s
state                   # 1 the great hearth: 110
wait 21h
)" + trip + R"(do research agriculture
wait 200s
do build barn
wait 120s
do upgrade barn
wait 150s
do upgrade barn
wait 160s
do upgrade barn
wait 170s
do upgrade barn
wait 180s
wait 26h
state                   # 2 grown to the limit
away 1m                 # a fresh start, without the pop-ups of the events
frame
tap CloseButton         # the report of the minute away
tap BuildingsButton
tap walls
screen                  # 0 the walls' card: hands enough
tap BuildButton
tap CloseButton
wait 300s
state                   # 3 the walls stand
do research houses
wait 60s
do research livestock
wait 90s
do research oreGathering
wait 90s
do research copper
wait 120s
do research jewelry
wait 200s
do research cloth
wait 450s
state                   # 4 all but the village
do research village
wait 1000s
away 2d                 # grown again, with no events while away
frame
state                   # 5 the village
tap CloseButton         # the report of the two days
tap ActivitiesButton
tap forestGathering
tap StartActivityButton
tap stoneGathering
screen                  # 1 a second trip can go
tap StartActivityButton
tap hunting
screen                  # 2 a third cannot
)");
    ASSERT_EQ(run.status, 0) << run.Text();
    ASSERT_EQ(run.states.size(), 6u) << run.Text();
    ASSERT_EQ(run.screens.size(), 3u) << run.Text();
    const auto& states = run.states;

    EXPECT_EQ(states[0]["populationLimit"], 100);
    EXPECT_EQ(states[1]["populationLimit"], 110);
    EXPECT_EQ(Named(states[1]["buildings"], "mainFireplace")["status"], "finished");
    EXPECT_EQ(states[2]["foodIncome"], 178.0);
    EXPECT_EQ(states[2]["population"], 110.0) << "growth stops at the limit, no sooner";
    EXPECT_EQ(run.screens[0].front(), "Population: 110/110 [food: growing] \u25b2 +68 food");
    EXPECT_THAT(run.screens[0], Contains("Population: 110/100 \u2713"));
    EXPECT_THAT(run.screens[0], Contains("[k] BUILD"));
    EXPECT_EQ(Named(states[3]["buildings"], "walls")["status"], "finished");

    // Everything that raises the limit but the village, then the village.
    EXPECT_EQ(states[4]["populationLimit"], 130);
    EXPECT_EQ(states[4]["foodIncome"], 188.0);
    EXPECT_EQ(Named(states[5]["technologies"], "village")["status"], "finished");
    EXPECT_EQ(states[5]["populationLimit"], 155);
    EXPECT_EQ(states[5]["population"], 155.0);

    // 155 people send two trips at once; a third needs 200, more than the
    // camp can ever hold, and the locked button says so.
    EXPECT_EQ(run.screens[1].front(), "Population: 155/155 [food: growing] \u25b2 +33 food");
    EXPECT_THAT(run.screens[1], Contains("[k] Forest Gathering (on the way)"));
    EXPECT_THAT(run.screens[1], Contains("[k] SEND THE TRIBE"));
    EXPECT_THAT(run.screens[2], Contains("[k] Stone Gathering (on the way)"));
    EXPECT_THAT(run.screens[2],
                Contains("[-] TOO FEW HANDS another trip needs 200 people, but the camp holds 155 "
                         "at most"));
}

// Before a research, a construction or a trip starts, its card says how long
// it takes at the speed of the moment; once under way the bar counts down.
TEST_F(ScreensRoadTest, EveryCardSaysHowLongItTakesBeforeItStarts) {
    const Printed run = Run(std::string(PastTheGuide) + R"(tap TechnologiesButton
tap fire
screen                  # 0 a locked research
tap gathering
screen                  # 1 one that can start
tap ResearchButton
screen                  # 2 under way
tap CloseButton
wait 11s
do research fire
wait 16s
tap BuildingsButton
tap bonfire
screen                  # 3 a construction
tap CloseButton
tap ActivitiesButton
tap forestGathering
screen                  # 4 a trip
)");
    ASSERT_EQ(run.status, 0) << run.Text();
    ASSERT_EQ(run.screens.size(), 5u) << run.Text();
    EXPECT_THAT(run.screens[0], Contains("Takes 15 s at today's speed")) << run.Text();
    EXPECT_THAT(run.screens[1], Contains("Takes 10 s at today's speed")) << run.Text();
    EXPECT_THAT(run.screens[2], Not(Contains(MatchesRegex("Takes .*")))) << run.Text();
    EXPECT_THAT(run.screens[3], Contains("Takes 10 s at today's speed")) << run.Text();
    EXPECT_THAT(run.screens[4], Contains("Takes 15 s at today's speed")) << run.Text();
}

// The dot's colour is not the only sign of the food: beside it an arrow and
// the balance of the rounded income and consumption, as the status reads it.
TEST_F(ScreensRoadTest, ThePopulationBarShowsTheFoodBalanceBesideTheDot) {
    const Printed run = Run(std::string(PastTheGuide) + R"(screen
do population 5
screen
do population 9
screen
)");
    ASSERT_EQ(run.status, 0) << run.Text();
    ASSERT_EQ(run.screens.size(), 3u) << run.Text();
    // Five food gathered for one, five and nine people.
    EXPECT_EQ(run.screens[0].front(), "Population: 1/50 [food: growing] \u25b2 +4 food");
    EXPECT_EQ(run.screens[1].front(), "Population: 5/50 [food: stable] \u25b6 0 food");
    EXPECT_EQ(run.screens[2].front(), "Population: 9/50 [food: short] \u25bc \u22124 food");
}

// Two screens open at once: each has a close button of the same name.
constexpr const char* BothScreens = "tap TechnologiesButton\ntap BuildingsButton\n";
constexpr const char* TechClose = "MainCanvas/ScreensParent/tech_screen/Header/CloseButton";
constexpr const char* BuildClose = "MainCanvas/ScreensParent/building_screen/Header/CloseButton";

TEST_F(ScreensRoadTest, ParentNamesNarrowATapDownToOne) {
    struct Case {
        const char* what;
        std::string script;
        const char* shown;  // a line of the screen after the tap
        const char* gone;   // and one it took away
    };
    const Case cases[] = {
        {"the screen's name", std::string(BothScreens) + "tap building_screen/Header/CloseButton\n",
         "TECHNOLOGIES", "BUILDINGS"},
        {"the whole path", std::string(BothScreens) + "tap " + BuildClose + "\n", "TECHNOLOGIES",
         "BUILDINGS"},
        // The screen on top covers the one below, as it does for a touch.
        {"a name two screens have", std::string(BothScreens) + "tap CloseButton\n", "TECHNOLOGIES",
         "BUILDINGS"},
        {"a parent two screens have", std::string(BothScreens) + "tap Header/CloseButton\n",
         "TECHNOLOGIES", "BUILDINGS"},
        {"the guide's step and panel", "tap Step1/Panel/NextButton\n", "Raise Buildings",
         "Seek Knowledge"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string guide = c.script.rfind("tap Step1", 0) == 0 ? "frame\n" : PastTheGuide;
        const Printed run = Run(guide + c.script + "screen\n");
        EXPECT_EQ(run.status, 0) << run.Text();
        ASSERT_EQ(run.screens.size(), 1u) << run.Text();
        EXPECT_THAT(run.screens[0], Contains(c.shown)) << run.Text();
        EXPECT_THAT(run.screens[0], Not(Contains(c.gone))) << run.Text();
    }
}

TEST_F(ScreensRoadTest, ATapWithoutExactlyOneShownMatchStopsTheScript) {
    struct Case {
        const char* what;
        std::string script;  // after the guide
        std::string error;   // how the error line starts
    };
    const Case cases[] = {
        {"the shown text is no element name", "tap Technologies\n",
         "error: no shown tappable element matches \"Technologies\"; tappable now: "
         "MainCanvas/GoalLine/Goal, MainCanvas/SettingsButton, MainCanvas/ChronicleButton, "
         "MainCanvas/BottomMenu/TechnologiesButton, "
         "MainCanvas/BottomMenu/BuildingsButton, "
         "MainCanvas/BottomMenu/ActivitiesButton"},
        {"a name that is nowhere", "tap Nothing\n",
         "error: no shown tappable element matches \"Nothing\""},
        {"under the screen on top", std::string(BothScreens) + "tap " + TechClose + "\n",
         std::string("error: no shown tappable element matches \"") + TechClose +
             "\"; tappable now: " + BuildClose},
        {"Parent is the direct parent", "tap TechnologiesButton\ntap tech_screen/CloseButton\n",
         "error: no shown tappable element matches \"tech_screen/CloseButton\""},
        {"the guide's button once it is done", "tap NextButton\n",
         "error: no shown tappable element matches \"NextButton\""},
        {"hidden: research while one runs",
         "tap TechnologiesButton\ntap ResearchButton\ntap ResearchButton\n",
         "error: no shown tappable element matches \"ResearchButton\""},
        {"hidden: building what is locked", "tap BuildingsButton\ntap BuildButton\n",
         "error: no shown tappable element matches \"BuildButton\""},
        {"a badge is no button", "tap TechnologiesNew\n",
         "error: no shown tappable element matches \"TechnologiesNew\""},
        {"shown but greyed out", "tap BuildingsButton\ntap LockedButton\n",
         "error: \"MainCanvas/ScreensParent/building_screen/Content/BuildingCardPlace/"
         "building_screen_card/Buttons/LockedButton\" is not interactable now"},
        {"no name", "tap\n", "error: usage: tap NAME"},
        {"two names", "tap CloseButton X\n", "error: usage: tap NAME"},
        {"screen takes no words", "screen all\n", "error: usage: screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Printed run = Run(PastTheGuide + c.script + "screen\nstate\n");
        EXPECT_EQ(run.status, 2) << run.Text();
        ASSERT_EQ(run.lines.size(), 1u) << "nothing runs after the failure:\n" << run.Text();
        EXPECT_EQ(run.lines[0].rfind(c.error, 0), 0u) << run.lines[0];
    }
}

}  // namespace
}  // namespace Tarvic
