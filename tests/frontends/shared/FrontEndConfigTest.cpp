#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Templates.h"
#include "frontends/shared/FrontEndConfig.h"
#include "platform/Assets.h"
#include "platform/Services.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Frontends::Shared {
namespace {

class FrontEndConfigTest : public Tarvic::Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        Engine::Templates::Reset();
    }
    void TearDown() override {
        Engine::Templates::Reset();
        TestEnvironment::TearDown();
    }
    std::vector<std::string> ErrorLines() {
        std::vector<std::string> lines;
        for (const auto& line : LogLines().Lines()) {
            if (line.level == Platform::LogLevel::Error)
                lines.push_back(line.text);
        }
        return lines;
    }
};

TEST_F(FrontEndConfigTest, TheShippedFileNamesKeysCloseControlsAndPaletteColours) {
    const FrontEndConfig config = FrontEndConfig::Load();
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
    EXPECT_FALSE(config.ShortcutFor("T").empty());
    EXPECT_FALSE(config.ShortcutFor("B").empty());
    EXPECT_FALSE(config.ShortcutFor("A").empty());
    EXPECT_EQ(config.ShortcutFor("Z"), "");
    EXPECT_FALSE(config.closeNames.empty());
    // Space starts a card's record; each pad button that acts has its action.
    EXPECT_EQ(config.startKey, "Space");
    EXPECT_FALSE(config.startButtons.empty());
    EXPECT_FALSE(config.selectedMarks.empty());
    for (const char* button : {"A", "B", "X", "Y", "Start", "LeftShoulder", "RightShoulder"})
        EXPECT_TRUE(FrontEndConfig::IsPadAction(config.PadActionFor(button))) << button;
    // "parchment" comes from the templates' palette, not from a default here.
    const auto parchment = Engine::Templates::GetStyle().ResolveColour("parchment");
    ASSERT_TRUE(parchment.has_value());
    EXPECT_EQ(config.style.screen, *parchment);
}

// The looks have one source: the code holds none, the shipped file sets each.
TEST_F(FrontEndConfigTest, EveryLookComesFromTheShippedFileAlone) {
    const DrawStyle none;
    const FrontEndConfig config = FrontEndConfig::Load();
    const DrawStyle& shipped = config.Style();
    const std::pair<const char*, Engine::Colour DrawStyle::*> colours[] = {
        {"letterbox", &DrawStyle::letterbox},
        {"screen", &DrawStyle::screen},
        {"focus", &DrawStyle::focus},
        {"focusInner", &DrawStyle::focusInner},
        {"pressed", &DrawStyle::pressed},
        {"disabled", &DrawStyle::disabled},
        {"placeholder", &DrawStyle::placeholder},
        {"placeholderMark", &DrawStyle::placeholderMark},
    };
    for (const auto& [name, colour] : colours) {
        EXPECT_EQ(none.*colour, Engine::Colour{}) << name;
        EXPECT_GT((shipped.*colour).a, 0) << name << " is not set by the file";
    }
    EXPECT_EQ(none.focusWidth, 0.0f);
    EXPECT_GT(shipped.focusWidth, 0.0f);
}

TEST_F(FrontEndConfigTest, ReadsKeysByTheirNamesAndColoursByPaletteOrHex) {
    FrontEndConfig config;
    std::string error;
    ASSERT_TRUE(FrontEndConfig::Parse(R"({
        "_comment": "ignored",
        "shortcuts": {"F2": "Menu/Help", "Space": "Go", "t": "Tech"},
        "close": ["CloseButton", "Back"],
        "colours": {"_comment": "also ignored", "focus": "#10203040", "screen": "ink"},
        "focusWidth": 6, "scrollStep": 40.5, "dragThreshold": 0})",
                                      config, error))
        << error;
    EXPECT_EQ(config.ShortcutFor("F2"), "Menu/Help");
    EXPECT_EQ(config.ShortcutFor("Space"), "Go");
    EXPECT_EQ(config.ShortcutFor("T"), "Tech");
    EXPECT_EQ(config.ShortcutFor("t"), "Tech");  // as a browser names it
    EXPECT_EQ(config.ShortcutFor("space"), "Go");
    EXPECT_EQ(config.closeNames, (std::vector<std::string>{"CloseButton", "Back"}));
    EXPECT_EQ(config.style.focus, (Engine::Colour{0x10, 0x20, 0x30, 0x40}));
    EXPECT_EQ(config.style.screen, *Engine::Templates::GetStyle().ResolveColour("ink"));
    EXPECT_FLOAT_EQ(config.style.focusWidth, 6.0f);
    EXPECT_FLOAT_EQ(config.scrollStep, 40.5f);
    EXPECT_FLOAT_EQ(config.dragThreshold, 0.0f);
}

TEST_F(FrontEndConfigTest, ABrokenFileSaysWhereAndChangesNothing) {
    struct Case {
        const char* json;
        const char* where;
    };
    const Case cases[] = {
        {"not json", "not valid JSON: "},
        {"[1, 2]", "must be an object"},
        {R"({"shortcut": {}})", "shortcut: unknown key"},
        {R"({"shortcuts": {"NoSuchKey": "X"}})", "shortcuts.NoSuchKey: no such key"},
        {R"({"shortcuts": {"T": ""}})", "shortcuts.T: must be an element name"},
        {R"({"shortcuts": {"T": 5}})", "shortcuts.T: must be a string"},
        {R"({"shortcuts": []})", "shortcuts: must be an object"},
        {R"({"close": "CloseButton"})", "close: must be a list of names"},
        {R"({"close": [""]})", "close[0]: must be an element name"},
        {R"({"colours": {"focus": "noSuchColour"}})",
         "colours.focus: \"noSuchColour\" is neither a palette colour nor #RRGGBB[AA]"},
        {R"({"colours": {"focus": 3}})", "colours.focus: must be a string"},
        {R"({"colours": {"glow": "ink"}})", "colours.glow: unknown key"},
        {R"({"focusWidth": -1})", "focusWidth: must be from 0 to 1000"},
        {R"({"scrollStep": "fast"})", "scrollStep: must be a number"},
        {R"({"dragThreshold": 1e9})", "dragThreshold: must be from 0 to 1000"},
        {R"({"start": {"key": "NoSuchKey"}})", "start.key: no such key"},
        {R"({"start": {"buttons": [""]}})", "start.buttons[0]: must be an element name"},
        {R"({"pad": {"buttons": {"Z": "tap"}}})", "pad.buttons.Z: no such pad button"},
        {R"({"pad": {"buttons": {"A": "jump"}}})", "pad.buttons.A: must be tap, close, start"},
        {R"({"pad": {"deadZone": 1}})", "pad.deadZone: must be from 0.05 to 0.95"},
        {R"({"pad": {"repeatEvery": 0}})", "pad.repeatEvery: must be from 0.01 to 5"},
    };
    for (const Case& broken : cases) {
        FrontEndConfig config;
        config.shortcuts = {{"T", "Kept"}};
        // The good parts before the fault are not taken either.
        std::string json = broken.json;
        std::string error;
        EXPECT_FALSE(FrontEndConfig::Parse(json, config, error)) << json;
        EXPECT_THAT(error, ::testing::StartsWith(broken.where)) << json;
        EXPECT_EQ(config.ShortcutFor("T"), "Kept") << json;
        EXPECT_EQ(config.closeNames, std::vector<std::string>{"CloseButton"}) << json;
        EXPECT_EQ(config.style.focusWidth, FrontEndConfig{}.style.focusWidth) << json;
    }
    FrontEndConfig config;
    std::string error;
    EXPECT_FALSE(FrontEndConfig::Parse(R"({"close": ["Back"], "focusWidth": -2})", config, error));
    EXPECT_EQ(config.closeNames, std::vector<std::string>{"CloseButton"});
}

TEST(FrontEndConfigKeysTest, KeyNamesAreTakenInAnyCaseAndUnknownOnesRefused) {
    const std::pair<const char*, const char*> known[] = {
        {"t", "T"},           {"T", "T"},          {"7", "7"},         {"/", "/"},
        {"f2", "F2"},         {"F24", "F24"},      {"space", "Space"}, {"RETURN", "Return"},
        {"pageup", "PageUp"}, {"Escape", "Escape"}};
    for (const auto& [name, canonical] : known)
        EXPECT_EQ(FrontEndConfig::KeyName(name), std::optional<std::string>(canonical)) << name;
    for (const char* unknown : {"", " ", "F0", "F25", "F02", "Fx", "NoSuchKey", "Spacebar", "\t"})
        EXPECT_EQ(FrontEndConfig::KeyName(unknown), std::nullopt) << unknown;
}

TEST_F(FrontEndConfigTest, AMissingOrBrokenShippedFileGivesTheDefaultsAndOneErrorLine) {
    const auto dir = DataDir() / "assets";
    std::filesystem::create_directories(dir);
    Platform::Services::SetAssets(std::make_shared<Platform::Assets>(
        std::vector<std::filesystem::path>{dir, TARVIC_SOURCE_ASSETS}));
    { std::ofstream(dir / "frontends.json") << R"({"close": 1})"; }
    const FrontEndConfig broken = FrontEndConfig::Load();
    EXPECT_EQ(broken.closeNames, FrontEndConfig{}.closeNames);
    ASSERT_EQ(ErrorLines().size(), 1u);
    EXPECT_EQ(ErrorLines().front(), "front ends: frontends: close: must be a list of names");

    Platform::Services::SetAssets(
        std::make_shared<Platform::Assets>(std::vector<std::filesystem::path>{DataDir()}));
    const FrontEndConfig missing = FrontEndConfig::Load();
    EXPECT_TRUE(missing.shortcuts.empty());
    EXPECT_EQ(ErrorLines().size(), 2u);
}

}  // namespace
}  // namespace Tarvic::Frontends::Shared
