// "Start a new tribe" through the driver, in process so that the file writes
// can be made to fail: the old tribe is kept as a dated export that imports
// back as it was, the new world starts from nothing with the device's own
// settings, the event marks it, and a keep that fails leaves the old tribe
// playing and says why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "core/ModelState.h"
#include "core/NewTribe.h"
#include "core/SaveTransfer.h"
#include "engine/Templates.h"
#include "platform/Files.h"
#include "platform/backends/AnalyticsBackend.h"
#include "tests/frontends/script/ScriptedGame.h"

namespace Tarvic::Frontends::Script {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Json = nlohmann::json;
namespace fs = std::filesystem;

class NewTribeTest : public ScriptedGameTest {
protected:
    void SetUp() override {
        Engine::Templates::Reset();
        Start();
    }
    void TearDown() override {
        Platform::Files::SetFaultInjector(nullptr);
        ScriptedGameTest::TearDown();
    }

    // A tribe with something to lose: a research done, stock, people.
    void PlayABit() {
        Execute("do research gathering");
        Execute("wait 11s");
        Execute("do add wood 321");
        Execute("do population 7");
        Execute("wait 6s");
    }
    Json Settings() { return Json::parse(Execute("settings")); }
    std::vector<fs::path> Kept() {
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(driver->DataDirectory())) {
            if (entry.path().filename().string().rfind(Core::NewTribe::KeptStem, 0) == 0)
                kept.push_back(entry.path());
        }
        return kept;
    }
    std::vector<Json> Events(const std::string& name) {
        std::vector<Json> found;
        for (const auto& line :
             Platform::AnalyticsBackend::ReadEventsFile(driver->DataDirectory())) {
            const Json event = Json::parse(line);
            if (event.value("name", "") == name)
                found.push_back(event);
        }
        return found;
    }
    // Every write of a kept tribe fails at `step`.
    static void FailKeeping(Platform::Files::WriteStep step) {
        Platform::Files::SetFaultInjector(
            [step](Platform::Files::WriteStep at, const fs::path& file) {
                return at == step &&
                       file.filename().string().find(Core::NewTribe::KeptStem) != std::string::npos;
            });
    }
};

TEST_F(NewTribeTest, TheOldTribeIsKeptAsADatedFileThatImportsBackAndTheNewWorldStartsFromNothing) {
    const std::string newWorld = Execute("state");
    PastTheGuide();
    Execute("tap SettingsButton");
    Execute("tap LanguageButton");
    Execute("tap de_de");
    Execute("tap CloseButton");
    PlayABit();
    const std::string played = Execute("state");
    const Json before = Settings();

    const std::string printed = Execute("new-tribe");
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(printed, "kept " + kept[0].string() + "\n");
    EXPECT_TRUE(std::regex_match(kept[0].filename().string(),
                                 std::regex(R"(before-new-tribe-2026-06-15-1200\d\d\.tarvic)")))
        << kept[0];

    // From nothing: the starting world, the guide again, no ticks of the old
    // run; the language and the warnings' switch as the player left them.
    EXPECT_EQ(Execute("state"), newWorld);
    EXPECT_TRUE(Shows("NextButton"));
    const Json after = Settings();
    EXPECT_FALSE(after.contains("tutorial_finished")) << after;
    EXPECT_EQ(after.value("Locale", ""), "de_de");
    EXPECT_NE(after.value("points_processor_last_tick", ""),
              before.at("points_processor_last_tick").get<std::string>());

    const auto events = Events(Core::NewTribe::EventName);
    ASSERT_EQ(events.size(), 1u);
    const Json& figures = events[0].at("params");
    EXPECT_EQ(figures.value("population", ""), "7");
    EXPECT_EQ(figures.value("technologies", ""), "1");
    EXPECT_EQ(figures.value("age_ended", ""), "false");

    // The file is the old tribe exactly, and goes back in as an export does.
    const auto bytes = Platform::Files::ReadFile(kept[0], 1u << 24);
    ASSERT_TRUE(bytes);
    const auto checked = Core::SaveTransfer::Check(*bytes);
    ASSERT_TRUE(checked) << checked.error;
    EXPECT_EQ(Core::ModelState::ToJson(*checked.model) + "\n", played);
    PastTheGuide();
    Execute("drop " + kept[0].string());
    Execute("tap ConfirmButton");
    Execute("frame");
    const Json back = Json::parse(Execute("state"));
    const Json was = Json::parse(played);
    for (const char* field : {"technologies", "stock", "population"})
        EXPECT_EQ(back.at(field), was.at(field)) << field;
}

TEST_F(NewTribeTest, AKeepThatFailsStartsNoNewWorldAndSaysWhereThePlayerLooks) {
    PastTheGuide();
    PlayABit();
    const std::string played = Execute("state");
    for (const auto step : {Platform::Files::WriteStep::Open, Platform::Files::WriteStep::Write,
                            Platform::Files::WriteStep::Sync, Platform::Files::WriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        FailKeeping(step);
        EXPECT_THAT(Failure("new-tribe"), HasSubstr("the current tribe could not be kept"));
        // Asked on the screens: the question stays, with the strip saying why.
        Execute("tap SettingsButton");
        Execute("tap NewTribeButton");
        Execute("tap ConfirmButton");
        const std::string screen = Execute("screen");
        EXPECT_THAT(screen, HasSubstr("could not be kept"));
        EXPECT_THAT(screen, HasSubstr("nothing has changed"));
        EXPECT_TRUE(Shows("ConfirmButton"));
        Execute("tap CloseButton");
        Execute("tap CloseButton");
        EXPECT_EQ(Execute("state"), played);
        EXPECT_TRUE(Kept().empty());
        EXPECT_FALSE(Shows("NextButton")) << "the guide of a new world";
        EXPECT_TRUE(Events(Core::NewTribe::EventName).empty());
    }
    // Once the disk takes it again, the new world comes.
    Platform::Files::SetFaultInjector(nullptr);
    Execute("new-tribe");
    EXPECT_EQ(Kept().size(), 1u);
    EXPECT_TRUE(Shows("NextButton"));
}

TEST_F(NewTribeTest, ANewWorldThatCannotBeMadeLeavesTheOldTribeAndItsCopy) {
    PastTheGuide();
    PlayABit();
    // The settings cannot be written while the game is closed: the old save
    // stays, the old tribe launches again and the settings say why.
    Platform::Files::SetFaultInjector([](Platform::Files::WriteStep step, const fs::path& file) {
        return step == Platform::Files::WriteStep::Write && file.filename() == "settings.json";
    });
    EXPECT_THAT(Failure("new-tribe"), HasSubstr("the new tribe could not start"));
    // Asked on the screens, the old tribe comes back with the settings open.
    Execute("tap SettingsButton");
    Execute("tap NewTribeButton");
    Execute("tap ConfirmButton");
    Execute("frame");
    EXPECT_THAT(Execute("screen"), HasSubstr("The new tribe could not start"));
    Platform::Files::SetFaultInjector(nullptr);
    const Json state = Json::parse(Execute("state"));
    EXPECT_EQ(state.at("technologies").at(0).at("status"), "finished");
    EXPECT_EQ(state.at("stock").at("wood"), 321);
    EXPECT_EQ(Kept().size(), 2u);
    EXPECT_FALSE(Shows("NextButton"));
    EXPECT_TRUE(Settings().contains("tutorial_finished"));
}

}  // namespace
}  // namespace Tarvic::Frontends::Script
