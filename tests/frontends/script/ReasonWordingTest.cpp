// Why a carried save, an export or a new tribe failed reaches the player in
// their own language, through the screens as the driver's `screen` prints
// them: the system's refusal as its class ("the disk is full"), never the
// system's English words, which stay in the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/NewTribe.h"
#include "core/SaveTransfer.h"
#include "engine/Templates.h"
#include "platform/Files.h"
#include "services/LocalizationManager.h"
#include "tests/frontends/script/ScriptedGame.h"
#include "tests/platform/ScopedEnvironment.h"

namespace Tarvic::Frontends::Script {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Locale = Memdra::Localization::LocalizationManager::Locale;
namespace fs = std::filesystem;
namespace Files = Platform::Files;

// The steps a player takes, and what they must read after it.
enum class Step {
    Export,
    DropMissing,
    DropFolder,
    DropBrokenSave,
    KeepForImport,
    KeepForNewTribe,
    StartNewWorld
};

struct Case {
    Step step;
    Locale locale;
    int code;           // the system's refusal injected; 0 for none
    const char* shown;  // the player's words, in full
};

class ReasonWordingTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        Engine::Templates::Reset();
        auto options = ScriptedGame::OnTheScreens();
        options.language = GetParam().locale;
        driver.Start(std::move(options));
        documents.emplace("XDG_DOCUMENTS_DIR", (driver->DataDirectory() / "documents").string());
        driver.PastTheGuide();
        Execute("wait 6s");  // a save on the disk, for an import to keep
    }
    void TearDown() override {
        Files::SetFaultInjector(nullptr);
        driver.reset();
        documents.reset();
        Engine::Templates::Reset();
    }

    std::string Execute(const std::string& line) { return driver.Run(line); }
    // The screen as one line: a wrapped text reads on.
    std::string Screen() {
        std::string text = Execute("screen");
        std::string flat;
        for (const char c : text) {
            if (c == '\n' || c == ' ') {
                if (!flat.empty() && flat.back() != ' ')
                    flat += ' ';
            } else {
                flat += c;
            }
        }
        return flat;
    }
    // Every durable write of a file whose name holds `part` is refused.
    void Refuse(const std::string& part, int code) {
        Files::SetFaultInjector(
            [part](Files::WriteStep step, const fs::path& file) {
                return step == Files::WriteStep::Open &&
                       file.filename().string().find(part) != std::string::npos;
            },
            code);
    }
    // An export of this game whose save is cut short inside.
    fs::path BrokenExport() {
        auto package = Core::NewTribe::RunningGame(driver->GetGame().Objects());
        package.save.resize(package.save.size() - 9);
        const fs::path file = driver->DataDirectory() / "broken.tarvic";
        std::ofstream(file, std::ios::binary) << Core::SaveTransfer::Encode(package);
        return file;
    }

    ScriptedGame driver;
    std::optional<Testing::ScopedEnv> documents;
};

TEST_P(ReasonWordingTest, TheReasonIsInThePlayersLanguage) {
    const Case& c = GetParam();
    Execute("tap SettingsButton");
    switch (c.step) {
        case Step::Export:
            Refuse("tarvic-", c.code);
            Execute("tap ExportButton");
            break;
        case Step::DropMissing:
            Execute("tap ImportButton");
            Execute("drop " + (driver->DataDirectory() / "gone" / "old.tarvic").string());
            break;
        case Step::DropFolder:
            fs::create_directories(driver->DataDirectory() / "folder.tarvic");
            Execute("tap ImportButton");
            Execute("drop " + (driver->DataDirectory() / "folder.tarvic").string());
            break;
        case Step::DropBrokenSave:
            Execute("tap ImportButton");
            Execute("drop " + BrokenExport().string());
            break;
        case Step::KeepForImport: {
            const auto package = Core::NewTribe::RunningGame(driver->GetGame().Objects());
            const fs::path file = driver->DataDirectory() / "carried.tarvic";
            std::ofstream(file, std::ios::binary) << Core::SaveTransfer::Encode(package);
            Execute("tap ImportButton");
            Execute("drop " + file.string());
            Refuse("before-import-", c.code);
            Execute("tap ConfirmButton");
            Execute("frame 3");
            break;
        }
        case Step::KeepForNewTribe:
            Refuse(Core::NewTribe::KeptStem, c.code);
            Execute("tap NewTribeButton");
            Execute("tap ConfirmButton");
            break;
        case Step::StartNewWorld:
            Refuse("settings.json", c.code);
            Execute("tap NewTribeButton");
            Execute("tap ConfirmButton");
            Execute("frame 3");
            break;
    }
    const std::string shown = Screen();
    EXPECT_THAT(shown, HasSubstr(c.shown));
    if (c.code != 0) {
        EXPECT_THAT(shown, Not(HasSubstr(std::strerror(c.code))));
    }
    for (const char* english : {"cannot", "No such file", "not a regular file", "truncated",
                                "could not", "Is a directory"})
        EXPECT_THAT(shown, Not(HasSubstr(english)));
}

const Case cases[] = {
    {Step::Export, Locale::de_de, ENOSPC,
     "Das Spiel konnte nicht exportiert werden: der Datenträger ist voll."},
    {Step::Export, Locale::ru_ru, EACCES,
     "Не удалось экспортировать игру: у игры нет туда доступа."},
    {Step::DropMissing, Locale::de_de, 0,
     "old.tarvic kann nicht importiert werden: die Datei oder ihr Ordner fehlt."},
    {Step::DropFolder, Locale::ru_ru, 0,
     "folder.tarvic нельзя импортировать: это не обычный файл."},
    {Step::DropBrokenSave, Locale::de_de, 0,
     "broken.tarvic kann nicht importiert werden: der Spielstand darin ließe sich nicht laden: "
     "die Daten sind beschädigt."},
    {Step::DropBrokenSave, Locale::ru_ru, 0,
     "broken.tarvic нельзя импортировать: сохранение в нём не загрузится: данные повреждены."},
    {Step::KeepForImport, Locale::ru_ru, EROFS,
     "Не удалось импортировать игру: не удалось отложить текущую игру: диск только для чтения."},
    {Step::KeepForImport, Locale::de_de, ENOSPC,
     "das laufende Spiel konnte nicht beiseitegelegt werden: der Datenträger ist voll."},
    {Step::KeepForNewTribe, Locale::de_de, EACCES,
     "Dein Stamm konnte nicht gesichert werden (das Spiel hat dort keine Berechtigung)."},
    {Step::KeepForNewTribe, Locale::ru_ru, ENOSPC,
     "Не удалось сохранить твоё племя (диск заполнен)"},
    {Step::StartNewWorld, Locale::ru_ru, EIO,
     "Новое племя не удалось начать (не удалось записать настройки)."},
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const steps[] = {"Export",         "DropMissing",   "DropFolder",
                                        "DropBrokenSave", "KeepForImport", "KeepForNewTribe",
                                        "StartNewWorld"};
    return std::string(steps[static_cast<int>(info.param.step)]) + "_" +
           Memdra::Localization::LocalizationManager::GetLocaleName(info.param.locale);
}

INSTANTIATE_TEST_SUITE_P(GermanAndRussian, ReasonWordingTest, ::testing::ValuesIn(cases), CaseName);

}  // namespace
}  // namespace Tarvic::Frontends::Script
