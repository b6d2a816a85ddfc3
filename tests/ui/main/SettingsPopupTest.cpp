// The settings pop-up reaches the front end only through Core::FrontEnd: what
// one installs decides where an export goes, how an import asks for a file,
// and a file offered while no main screen is shown is not taken.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/FrontEnd.h"
#include "core/SaveTransfer.h"
#include "platform/Services.h"
#include "tests/ui/main/MainSceneFixture.h"
#include "ui/main/SettingsPopup.h"

namespace Tarvic::Testing {
namespace {

using ::testing::HasSubstr;

class RecordingFrontEnd : public Core::FrontEnd {
public:
    std::optional<std::string> DeliverExport(const Core::SaveTransfer::Package& package,
                                             Core::SaveTransfer::Refusal& refusal) override {
        delivered.push_back(package.save.size());
        if (refuse) {
            refusal = {"the shelf is full", {"file_reason_no_space", {}, {}}};
            return std::nullopt;
        }
        return std::string("the shelf");
    }
    void ChooseImport() override { ++picks; }
    std::string ImportPromptKey() const override { return "settings_import_pick"; }
    bool WarnsWhileAway() const override { return warns; }
    std::optional<std::string> HandOverReplacedGame(const std::filesystem::path& kept) override {
        handedOver.push_back(kept);
        if (!handsOver)
            return std::nullopt;
        return "the basket by the door";
    }

    std::vector<std::size_t> delivered;
    bool refuse = false;
    int picks = 0;
    bool warns = true;
    bool handsOver = true;
    std::vector<std::filesystem::path> handedOver;
};

class SettingsPopupTest : public MainSceneTest {
protected:
    void SetUp() override {
        MainSceneTest::SetUp();
        Core::FrontEnd::Install(frontEnd);
    }
    void TearDown() override {
        Core::FrontEnd::Install(nullptr);
        MainSceneTest::TearDown();
    }

    std::shared_ptr<RecordingFrontEnd> frontEnd = std::make_shared<RecordingFrontEnd>();
};

TEST_F(SettingsPopupTest, TheInstalledFrontEndCarriesTheExportAndPicksTheImport) {
    Launch();
    Tap("SettingsButton");
    Frame();
    Tap("ExportButton");
    Frame();
    ASSERT_EQ(frontEnd->delivered.size(), 1u);
    EXPECT_GT(frontEnd->delivered[0], 0u);
    EXPECT_TRUE(ScreenHas("the shelf"));

    frontEnd->refuse = true;
    Tap("ExportButton");
    Frame();
    EXPECT_TRUE(ScreenHas("The game could not be exported: the disk is full.")) << Screen();

    Tap("ImportButton");
    Frame();
    EXPECT_EQ(frontEnd->picks, 1);
    EXPECT_TRUE(ScreenHas("Choose an export file."));
    EXPECT_TRUE(Core::FrontEnd::WantsFile());
    EXPECT_TRUE(Core::FrontEnd::OfferBytes("not an export", "stray.tarvic"));
    Frame();
    EXPECT_THAT(Screen(), HasSubstr("stray.tarvic"));
}

TEST_F(SettingsPopupTest, AnOfferedFileOpensThePopUpAndNothingTakesItOnceTheGameIsGone) {
    EXPECT_FALSE(Core::FrontEnd::OfferBytes("bytes", "early.tarvic"));
    Launch();
    EXPECT_FALSE(Core::FrontEnd::WantsFile());
    EXPECT_TRUE(Core::FrontEnd::OfferFile(Platform::Services::GetDataDirectory() / "none.tarvic"));
    Frame();
    EXPECT_THAT(Screen(), HasSubstr("none.tarvic"));
    EXPECT_TRUE(Core::FrontEnd::WantsFile());
    game.Quit();
    EXPECT_FALSE(Core::FrontEnd::WantsFile());
    EXPECT_FALSE(Core::FrontEnd::OfferBytes("bytes", "late.tarvic"));
}

TEST_F(SettingsPopupTest, TheSwitchOfTheWarningsWhileAwayIsOfferedWhereTheFrontEndCanWarn) {
    for (const bool warns : {true, false}) {
        frontEnd->warns = warns;
        Launch();
        Tap("SettingsButton");
        Frame();
        EXPECT_EQ(CanTap("NotificationsButton"), warns) << "warns: " << warns;
        EXPECT_EQ(ScreenHas("Warnings"), warns) << "warns: " << warns;
        EXPECT_TRUE(CanTap("ExportButton"));
        game.Quit();
    }
}

// The four switches, each kept in the settings on its own: the population
// alert on until switched off, the others off until switched on; a restart
// shows them as they were left.
TEST_F(SettingsPopupTest, TheWarningsSwitchesAreKeptEachOnItsOwn) {
    Launch();
    Tap("SettingsButton");
    Frame();
    Tap("NotificationsButton");
    Frame();
    EXPECT_TRUE(ScreenHas("The tribe stops growing On")) << Screen();
    EXPECT_TRUE(ScreenHas("A research is done Off")) << Screen();
    EXPECT_TRUE(ScreenHas("A building or upgrade is done Off")) << Screen();
    EXPECT_TRUE(ScreenHas("A trip is back with loot Off")) << Screen();
    Tap("PopulationWarning");
    Tap("ResearchWarning");
    Tap("TripWarning");
    Tap("TripWarning");
    Tap("ConstructionWarning");
    Frame();
    EXPECT_EQ(Settings().GetInt("notifications_enabled", -1), 0);
    EXPECT_EQ(Settings().GetInt("notifications_research_enabled", -1), 1);
    EXPECT_EQ(Settings().GetInt("notifications_construction_enabled", -1), 1);
    EXPECT_EQ(Settings().GetInt("notifications_trip_enabled", -1), 0);
    game.Quit();

    ReloadSettings();
    Launch();
    Tap("SettingsButton");
    Frame();
    Tap("NotificationsButton");
    Frame();
    EXPECT_TRUE(ScreenHas("The tribe stops growing Off")) << Screen();
    EXPECT_TRUE(ScreenHas("A research is done On")) << Screen();
    EXPECT_TRUE(ScreenHas("A building or upgrade is done On")) << Screen();
    EXPECT_TRUE(ScreenHas("A trip is back with loot Off")) << Screen();
}

// An import keeps the replaced game in the data directory; a front end whose
// player cannot reach it hands it over too, and the notice says where.
TEST_F(SettingsPopupTest, TheReplacedGameIsHandedOverWhereTheFrontEndDoesAndTheNoticeSaysWhere) {
    for (const bool handsOver : {true, false}) {
        frontEnd->handsOver = handsOver;
        frontEnd->handedOver.clear();
        Launch();
        Wait(6.0);  // a save on the disk, for the import to keep
        Tap("SettingsButton");
        Frame();
        const std::string bytes =
            Core::SaveTransfer::Encode(Scripts::UI::SettingsPopup::Current()->currentGame());
        ASSERT_TRUE(Core::FrontEnd::OfferBytes(bytes, "carried.tarvic"));
        Frame();
        Tap("ConfirmButton");
        Frame(3);
        ASSERT_EQ(frontEnd->handedOver.size(), 1u) << "handsOver: " << handsOver;
        const std::string kept = frontEnd->handedOver[0].filename().string();
        EXPECT_EQ(kept.rfind("before-import-", 0), 0u) << kept;
        EXPECT_TRUE(std::filesystem::exists(frontEnd->handedOver[0])) << "kept as well";
        if (handsOver) {
            EXPECT_TRUE(ScreenHas("offered as a download, the basket by the door")) << Screen();
        } else {
            EXPECT_TRUE(ScreenHas("kept as " + frontEnd->handedOver[0].string())) << Screen();
        }
        game.Quit();
    }
}

}  // namespace
}  // namespace Tarvic::Testing
