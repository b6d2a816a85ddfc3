// What a short script costs the disk, run after run on one data directory:
// each durable write is two flushes of the disk, so the game writes only what
// the files do not hold yet. A first start writes its world, its settings and
// its schedule at once; a start from the save writes nothing while all it did
// is credit the time away, which the next start would do again from the same
// files; a quit writes only what changed since the last write.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Templates.h"
#include "frontends/script/Driver.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "ui/main/MainScene.h"

namespace Tarvic::Frontends::Script {
namespace {

namespace Files = Platform::Files;
using Writes = std::map<std::string, int>;

class DriverWritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::SetFaultInjector([this](Files::WriteStep step, const std::filesystem::path& target) {
            if (step == Files::WriteStep::Rename)
                ++renamed_[target.filename().string()];
            return false;
        });
        directory_ = Platform::Device::MakeTemporaryDirectory("tarvic-writes");
        ASSERT_FALSE(directory_.empty());
    }
    void TearDown() override {
        driver_.reset();
        Files::SetFaultInjector(nullptr);
        Engine::Templates::Reset();
        std::filesystem::remove_all(directory_);
    }

    // The files written (renamed into place) since the last call, and how often.
    Writes Written() { return std::exchange(renamed_, {}); }

    // A start of the game on the directory, `seconds` after the first one.
    void Start(
        int seconds,
        std::optional<Memdra::Localization::LocalizationManager::Locale> language = std::nullopt) {
        Driver::Options options;
        options.dataDirectory = directory_;
        options.clock =
            Platform::DateTime::FromIsoString("2026-06-15T12:00:00", Platform::DateTimeKind::Local)
                ->AddSeconds(seconds);
        options.seed = 42;
        options.views = &Scripts::UI::MainScene::Setup;
        options.language = language;
        driver_ = std::make_unique<Driver>(std::move(options));
    }
    void Run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out;
        ASSERT_EQ(driver_->Run(in, out), 0) << out.str();
    }
    void Quit() { driver_.reset(); }

    std::filesystem::path directory_;
    std::unique_ptr<Driver> driver_;
    Writes renamed_;
};

TEST_F(DriverWritesTest, EachStartAndQuitWritesOnlyWhatTheFilesDoNotHold) {
    const Writes all = {{"game_model.dat", 1}, {"notifications.json", 1}, {"settings.json", 1}};
    const Writes saveAndSettings = {{"game_model.dat", 1}, {"settings.json", 1}};
    struct Case {
        const char* name;
        int seconds;  // after the first start
        std::optional<Memdra::Localization::LocalizationManager::Locale> language;
        const char* script;
        Writes atStart;
        Writes atQuit;
    };
    using Locale = Memdra::Localization::LocalizationManager::Locale;
    const Case cases[] = {
        // Kept at once, so that a kill right after the start keeps the world;
        // a frame later the files hold all of it (nothing credits the moment).
        {"a first start", 0, std::nullopt, "frame\n", all, {}},
        // The save and the settings are as read; only the growth warning was
        // worded again for the new moment (the rules predict from now).
        {"a start seconds later", 10, std::nullopt, "frame\n", {}, {{"notifications.json", 1}}},
        // The tribe grew while away: the next start would credit that again
        // from the same files, so the start writes nothing, and the quit
        // keeps what it credited.
        {"a start an hour later", 3600, std::nullopt, "frame\n", {}, all},
        // A language asked for is the player's: written at once, with the rest.
        {"a start in another language", 3610, Locale::de_de, "frame\n", all, {}},
        // What the player did is kept at the quit, with the tick.
        {"a research started",
         3620,
         std::nullopt,
         "do research gathering\nframe\n",
         {},
         {{"game_model.dat", 1}, {"notifications.json", 1}, {"settings.json", 1}}},
        // A research that finished while away is news: written at once.
        {"a research done while away", 3700, std::nullopt, "frame\n", all, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.seconds, c.language);
        EXPECT_EQ(Written(), c.atStart);
        Run(c.script);
        EXPECT_EQ(Written(), Writes{}) << "a frame writes nothing that waits for five seconds";
        Quit();
        EXPECT_EQ(Written(), c.atQuit);
    }
}

}  // namespace
}  // namespace Tarvic::Frontends::Script
