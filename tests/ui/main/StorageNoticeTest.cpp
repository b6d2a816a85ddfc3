// What the player is told about the save: a strip while saving fails, with
// the reason in the game's words, gone once a save succeeds; at start, a
// pop-up when the save could not be used, one that cannot be closed for a
// save of a newer build.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/LayoutEngine.h"
#include "model/GameModelStorage.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/serialization/FileEnvelope.h"
#include "services/LocalizationManager.h"
#include "tests/ui/main/MainSceneFixture.h"
#include "ui/main/StorageNotice.h"

namespace Tarvic::Testing {
namespace {

using Core::Model::GameModelStorage;
using Scripts::UI::StorageNotice;
namespace Files = Platform::Files;

class StorageNoticeTest : public MainSceneTest {
protected:
    void TearDown() override {
        Files::SetFaultInjector({});
        MainSceneTest::TearDown();
    }

    // As a touch would find it: what covers what needs a layout pass.
    bool CanTouch(std::string_view path) {
        Engine::LayoutEngine::ComputeAtReferenceSize(game.GetScene().Root());
        return CanTap(path);
    }

    // A launch and a quit leave a save and its backup.
    void PlayOnce() {
        Launch();
        Model().Save();
        game.Quit();
    }
};

// The system's refusal reaches the strip as its class, worded in the
// player's language; the system's own (English) words stay in the log.
TEST_F(StorageNoticeTest, TheReasonIsTheSystemsCauseInThePlayersWords) {
    using Locale = Memdra::Localization::LocalizationManager::Locale;
    struct Case {
        int code;
        Locale locale;
        const char* shown;
    };
    const Case cases[] = {
        {ENOSPC, Locale::en_us, "Your progress cannot be saved: the disk is full."},
        {EDQUOT, Locale::de_de, "Der Datenträger ist voll."},
        {EROFS, Locale::ru_ru, "игре не разрешено писать в свою папку."},
        {EACCES, Locale::de_de, "Das Spiel darf in seinem Ordner nicht schreiben."},
        {EIO, Locale::ru_ru, "диск сообщает об ошибке."},
        {EBADF, Locale::de_de, "Beim Schreiben ist etwas schiefgegangen."},
    };
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.code));
        Memdra::Localization::LocalizationManager::instance->SetLocale(c.locale);
        Files::SetFaultInjector(
            [](Files::WriteStep step, const std::filesystem::path& target) {
                return step == Files::WriteStep::Sync && target.filename() == "game_model.dat";
            },
            c.code);
        Wait(6.0);  // past the five-second save
        Frame();
        const std::string shown = Screen();
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
        EXPECT_EQ(shown.find(std::strerror(c.code)), std::string::npos) << shown;
        EXPECT_NE(GameModelStorage::LastSaveOutcome().error.find(std::strerror(c.code)),
                  std::string::npos);
    }
    // The strip follows a change of language while it shows.
    Memdra::Localization::LocalizationManager::instance->SetLocale(Locale::en_us);
    Frame();
    EXPECT_TRUE(ScreenHas("Your progress cannot be saved: something went wrong while writing."))
        << Screen();
}

TEST_F(StorageNoticeTest, AFailingSaveIsShownUntilASaveSucceeds) {
    Launch();
    EXPECT_EQ(Screen().find("cannot be saved"), std::string::npos) << Screen();

    // Every flush of the save fails, as on a dying disk.
    Files::SetFaultInjector([](Files::WriteStep step, const std::filesystem::path& target) {
        return step == Files::WriteStep::Sync && target.filename() == "game_model.dat";
    });
    Wait(6.0);  // past the five-second save
    Frame();
    const std::string failing = Screen();
    EXPECT_NE(failing.find("Your progress cannot be saved: the disk reports an error."),
              std::string::npos)
        << failing;
    EXPECT_FALSE(GameModelStorage::LastSaveOutcome().ok);
    // The strip stays through later frames and failed saves, and over a screen.
    Tap("TechnologiesButton");
    Wait(6.0);
    Frame();
    EXPECT_NE(Screen().find("cannot be saved"), std::string::npos) << Screen();

    Files::SetFaultInjector({});
    Wait(6.0);
    Frame();
    EXPECT_TRUE(GameModelStorage::LastSaveOutcome().ok);
    EXPECT_EQ(Screen().find("cannot be saved"), std::string::npos) << Screen();
}

// On a full disk the settings may fail while the game saves: the guide's
// flag, the badges and the switches would be gone at the next start.
TEST_F(StorageNoticeTest, AFailingSettingsSaveIsShownAndTriedAgainUntilItSucceeds) {
    Launch();
    const auto file = Platform::Services::GetSettings().File();
    Files::SetFaultInjector([](Files::WriteStep step, const std::filesystem::path& target) {
        return step == Files::WriteStep::Write && target.filename() == "settings.json";
    });
    // As a badge or the guide's flag is kept.
    Platform::Services::GetSettings().SetInt("menu_buttons_new_activities", 1);
    Platform::Services::GetSettings().Save();
    Frame();
    EXPECT_NE(Screen().find("Your progress cannot be saved"), std::string::npos) << Screen();
    Wait(6.0);
    Frame();
    EXPECT_TRUE(GameModelStorage::LastSaveOutcome().ok) << "the game itself saves";
    EXPECT_NE(Screen().find("cannot be saved"), std::string::npos) << Screen();
    EXPECT_EQ(Slurp(file).find("menu_buttons_new_activities"), std::string::npos);

    // The disk has room again: within five seconds the settings are written
    // again (retried, or with the tick) and the strip goes.
    Files::SetFaultInjector({});
    Wait(6.0);
    Frame();
    EXPECT_TRUE(Platform::Services::GetSettings().LastSaveOutcome().ok);
    EXPECT_NE(Slurp(file).find("\"menu_buttons_new_activities\":1"), std::string::npos)
        << Slurp(file);
    EXPECT_EQ(Screen().find("cannot be saved"), std::string::npos) << Screen();
}

TEST_F(StorageNoticeTest, AtStartAnUnusableSaveIsToldOnScreen) {
    struct Case {
        const char* name;
        bool damageSave;
        bool damageBackup;
        const char* shown;  // part of the pop-up
    };
    const Case cases[] = {
        {"save damaged", true, false, "the tribe goes on from the one before it"},
        {"both damaged", true, true, "nor its backup"},
        {"nothing wrong", false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayOnce();
        PlayOnce();  // the first save is the backup now
        if (c.damageSave)
            Put(GameModelStorage::StorageFilePath(), "damaged");
        if (c.damageBackup)
            Put(GameModelStorage::BackupFilePath(), "damaged too");
        Launch();
        const std::string screen = Screen();
        if (c.shown == nullptr) {
            EXPECT_FALSE(CanTouch("LoadNotice/Panel/CloseButton")) << screen;
            continue;
        }
        EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
        // It covers the game until the player closes it.
        EXPECT_FALSE(CanTouch("TechnologiesButton"));
        Tap("LoadNotice/Panel/CloseButton");
        Frame();
        EXPECT_EQ(Screen().find(c.shown), std::string::npos) << Screen();
        EXPECT_TRUE(CanTouch("TechnologiesButton"));
        game.Quit();
    }
}

TEST_F(StorageNoticeTest, ASaveOfANewerBuildStaysUntouchedBehindANoticeThatDoesNotClose) {
    PlayOnce();
    // The same world in a newer file format.
    const std::string newer = Platform::Serialization::FileEnvelope::Seal(
        Slurp(GameModelStorage::StorageFilePath()).substr(Platform::Serialization::HeaderSize), 2);
    Put(GameModelStorage::StorageFilePath(), newer);

    Launch();
    const std::string screen = Screen();
    EXPECT_NE(screen.find("A save from a newer Tarvic"), std::string::npos) << screen;
    EXPECT_FALSE(CanTouch("CloseButton"));
    EXPECT_FALSE(CanTouch("TechnologiesButton"));
    Wait(30.0);
    Frame();
    EXPECT_NE(Screen().find("A save from a newer Tarvic"), std::string::npos);
    game.Quit();
    EXPECT_EQ(Slurp(GameModelStorage::StorageFilePath()), newer);
}

}  // namespace
}  // namespace Tarvic::Testing
