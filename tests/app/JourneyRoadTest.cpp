// The player's journey through the built tarvic-cli: gates that open when the
// tribe reaches them, and the chronicle of a game with time away in it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/PopulationCatchUp.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

using Json = nlohmann::json;

class JourneyRoadTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
#ifndef TARVIC_CLI_PATH
        GTEST_SKIP() << "tarvic-cli is not built";
#endif
        scratch = DataDir() / "scratch";
        std::filesystem::create_directories(scratch);
    }

    // The lines the script printed; the JSON ones parsed, by their first key.
    struct Printed {
        int status = -1;
        std::vector<std::string> lines;
        std::vector<Json> chronicles;
        std::vector<Json> states;
        std::vector<Json> settings;
    };
    Printed Run(const std::string& script) {
        const auto scriptFile = scratch / "script.txt";
        std::ofstream(scriptFile) << script;
        const Testing::ProgramRun run = Testing::RunProgram(
            Testing::CliPath(),
            {"--clock", "2026-06-15T12:00:00", "--seed", "42", "--script", scriptFile.string()},
            Testing::ProgramOptions(scratch).MergingErrors());
        Printed printed;
        printed.status = run.status;
        printed.lines = run.lines;
        for (const auto& line : run.lines) {
            if (line.empty() || line.front() != '{')
                continue;
            const Json value = Json::parse(line);
            if (value.contains("samples"))
                printed.chronicles.push_back(value);
            else if (value.contains("version"))
                printed.states.push_back(value);
            else
                printed.settings.push_back(value);
        }
        return printed;
    }
    std::string Text(const Printed& printed) {
        std::string text;
        for (const auto& line : printed.lines)
            text += line + "\n";
        return text;
    }

    static constexpr const char* PastTheGuide =
        "frame\ntap NextButton\ntap NextButton\ntap NextButton\ntap NextButton\n";

    std::filesystem::path scratch;
};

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
    EXPECT_NE(text.find("Discoveries: 1 of 30"), std::string::npos) << text;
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
