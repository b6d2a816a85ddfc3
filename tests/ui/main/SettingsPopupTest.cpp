// The settings pop-up reaches the front end only through Core::FrontEnd: what
// one installs decides where an export goes, how an import asks for a file,
// and a file offered while no main screen is shown is not taken.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/FrontEnd.h"
#include "platform/Services.h"
#include "tests/ui/main/MainSceneFixture.h"

namespace Tarvic::Testing {
namespace {

using ::testing::HasSubstr;

class RecordingFrontEnd : public Core::FrontEnd {
public:
    std::optional<std::string> DeliverExport(const Core::SaveTransfer::Package& package,
                                             std::string& error) override {
        delivered.push_back(package.save.size());
        if (refuse) {
            error = "the shelf is full";
            return std::nullopt;
        }
        return std::string("the shelf");
    }
    void ChooseImport() override { ++picks; }
    std::string ImportPromptKey() const override { return "settings_import_pick"; }

    std::vector<std::size_t> delivered;
    bool refuse = false;
    int picks = 0;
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
    EXPECT_TRUE(ScreenHas("the shelf is full"));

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

}  // namespace
}  // namespace Tarvic::Testing
