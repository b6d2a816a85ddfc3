// Saves the player can carry, end to end: the built tarvic-save exports and
// imports between data directories that the built tarvic-cli plays in, and
// the game's own settings pop-up does the same through the driver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/SaveTransfer.h"
#include "platform/FileLock.h"
#include "platform/serialization/Crc32.h"
#include "platform/serialization/FileEnvelope.h"
#include "platform/serialization/Format.h"
#include "platform/serialization/ObjectGraph.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

namespace fs = std::filesystem;
using Core::SaveTransfer;
using ::testing::HasSubstr;
using Testing::Named;

// A model from a later game: a version this one does not know, nothing else.
struct FutureGameModel {
    // One above the "model version 1" that an import of a current game reports.
    int version = 2;
    // Stored under the class name "GameModel", so that the version is what sets this file apart
    // from a real save.
    static constexpr std::string_view StoredClassName = "GameModel";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("version", version);
    }
};

// Every file of a data directory with its bytes: "nothing changed" is this
// map being the same before and after.
std::map<std::string, std::string> Contents(const fs::path& directory) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(directory)) {
        // The log tells what happened and the empty lock file marks who may
        // write; neither is a change to the game.
        if (entry.path().filename() != "tarvic.log" && entry.path().filename() != "game.lock")
            contents[entry.path().filename().string()] = Testing::Slurp(entry.path());
    }
    return contents;
}

class CarriedSavesTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
#ifndef TARVIC_SAVE_PATH
        GTEST_SKIP() << "tarvic-save is not built";
#endif
        scratch = DataDir() / "scratch";
        fs::create_directories(scratch);
    }

    // The documents directory is set through `env`, for the child alone, so exports from the
    // settings pop-up land under the test's own directory.
    Testing::ProgramRun Cli(const fs::path& data, const std::string& clock,
                            const std::string& script) {
        // The same script file is rewritten for each run; this works because RunProgram's result
        // is in hand before the next script is written.
        const auto scriptFile = scratch / "script.txt";
        std::ofstream(scriptFile) << script;
        return Testing::RunProgram("env",
                                   {"XDG_DOCUMENTS_DIR=" + (DataDir() / "documents").string(),
                                    Testing::CliPath(), "--data-dir", data.string(), "--clock",
                                    clock, "--seed", "3", "--script", scriptFile.string()},
                                   Testing::ProgramOptions(scratch));
    }

    Testing::ProgramRun Tool(const fs::path& data, std::vector<std::string> arguments,
                             const std::optional<fs::path>& input = std::nullopt) {
        // The option goes before the command: {"export", file} becomes {"--data-dir", data,
        // "export", file}. The vector was passed by value, so the caller's list is untouched.
        arguments.insert(arguments.begin(), {"--data-dir", data.string()});
        Testing::ProgramOptions options(scratch);
        // Standard input is redirected just for the tests that paste text.
        if (input)
            options.ReadingFrom(*input);
        return Testing::RunProgram(Testing::SaveToolPath(), arguments, options);
    }

    // A game played a while and saved: research done, a trip back with its loot.
    // Without the guide read, its flag stays unset.
    void Play(const fs::path& data, const std::string& research,
              const std::string& clock = "2026-06-15T09:00:00", bool guideRead = true) {
        const std::string guide =
            guideRead ? "tap NextButton\ntap NextButton\ntap NextButton\ntap NextButton\n" : "";
        const auto run = Cli(data, clock, guide + R"(do research gathering
wait 20s
do start forestGathering
do research )" + research + R"(
wait 20s
)");
        // A fatal failure in a helper leaves the helper only; the calling test goes on and fails
        // again at its next check.
        ASSERT_EQ(run.status, 0) << run.Text();
    }

    // What the game is: the model and the settings as the driver prints them
    // at one chosen moment. A launch writes to its data directory, so it runs
    // on a copy: looking changes nothing.
    std::string State(const fs::path& data) {
        const fs::path copy = scratch / "looked-at";
        // A copy left from a failed run must go first: fs::copy without an overwrite option
        // reports an error when a file already exists.
        fs::remove_all(copy);
        fs::copy(data, copy, fs::copy_options::recursive);
        // The moment is the same for every call, so two data directories are compared at equal
        // age. It lies a day after the games were played, later than any import in the tests that
        // use it.
        const auto run = Cli(copy, "2026-06-16T09:00:00", "state\nsettings\n");
        EXPECT_EQ(run.status, 0) << run.Text();
        fs::remove_all(copy);
        // The whole output is returned, the model and the settings together, so one string
        // comparison covers both.
        return run.Text();
    }

    fs::path Export(const fs::path& data) {
        // The file has one name for all exports. A second export replaces the first, so read or
        // import the result before exporting again.
        const fs::path file = scratch / "exported.tarvic";
        const auto run = Tool(data, {"export", file.string()});
        EXPECT_EQ(run.status, 0) << run.Text() << run.errors;
        return file;
    }

    fs::path scratch;
};

TEST_F(CarriedSavesTest, ExportThenImportOnAFreshDataDirectoryGivesTheSameState) {
    const fs::path home = DataDir() / "home";
    // Nothing here creates this directory, so the import has to cope with one that does not exist
    // yet.
    const fs::path away = DataDir() / "away";
    Play(home, "fire");
    const fs::path file = Export(home);

    const auto imported = Tool(away, {"import", file.string()});
    ASSERT_EQ(imported.status, 0) << imported.Text() << imported.errors;
    EXPECT_THAT(imported.Text(), HasSubstr("model version 1"));
    // Nothing was there to keep.
    EXPECT_THAT(imported.Text(), Not(HasSubstr("kept as")));

    const std::string there = State(away);
    // Checked on its own, because two states that were both empty would also pass the comparison
    // below.
    EXPECT_THAT(there, HasSubstr(R"({"label":"fire","status":"finished")"));
    EXPECT_EQ(there, State(home));
}

TEST_F(CarriedSavesTest, TheDataDirectoryMayBeNamedAfterTheCommand) {
    const fs::path home = DataDir() / "home";
    const fs::path away = DataDir() / "away";
    Play(home, "fire");
    const fs::path file = Export(home);
    Testing::ProgramOptions options(scratch);
    const auto imported = Testing::RunProgram(
        Testing::SaveToolPath(), {"import", "--data-dir", away.string(), file.string()}, options);
    ASSERT_EQ(imported.status, 0) << imported.Text() << imported.errors;
    EXPECT_EQ(State(away), State(home));
}

TEST_F(CarriedSavesTest, AnExportIsNeverWrittenOverTheDataDirectorysOwnFiles) {
    const fs::path home = DataDir() / "home";
    Play(home, "fire");
    const auto before = Contents(home);
    // The save, its backup and the settings, named straight or by a detour.
    for (const fs::path& target :
         {home / "game_model.dat", home / "game_model.dat.bak", home / "settings.json",
          home / "elsewhere" / ".." / "carried.tarvic"}) {
        SCOPED_TRACE(target.string());
        // The last target has no ".." left once it is resolved: home/elsewhere/../carried.tarvic
        // is home/carried.tarvic. Comparing the parent path as written would let it through.
        const auto run = Tool(home, {"export", target.string()});
        EXPECT_EQ(run.status, 1) << run.Text();
        EXPECT_THAT(run.errors, HasSubstr("data directory"));
        // A refused export must leave no partial or temporary file either, which the map would
        // show.
        EXPECT_EQ(Contents(home), before);
    }
    // The same export outside the directory succeeds, so the refusals above were about the target
    // and not about the save.
    EXPECT_EQ(Tool(home, {"export", (scratch / "carried.tarvic").string()}).status, 0);
}

TEST_F(CarriedSavesTest, ATextExportPastedBackImports) {
    const fs::path home = DataDir() / "home";
    const fs::path away = DataDir() / "away";
    Play(home, "fire");
    const auto exported = Tool(home, {"export", "--text"});
    ASSERT_EQ(exported.status, 0) << exported.errors;
    // More than one line is required, or the line ends added below would not test how a broken-up
    // text is joined.
    ASSERT_GT(exported.lines.size(), 1u);
    // Pasted: indented, with a blank line and a line end of another system.
    std::string pasted = "\n";
    // A line "AB" is pasted as four spaces, "AB", carriage return and line feed; none of the added
    // characters belong to the data.
    for (const auto& line : exported.lines)
        pasted += "    " + line + "\r\n";
    const fs::path text = scratch / "pasted.txt";
    Testing::Put(text, pasted);

    // No file name is given with --text, so the export is read from standard input, here the
    // pasted file.
    const auto imported = Tool(away, {"import", "--text"}, text);
    ASSERT_EQ(imported.status, 0) << imported.Text() << imported.errors;
    EXPECT_EQ(State(away), State(home));
    // The text form in a file reads as the file itself.
    const auto again = Tool(DataDir() / "third", {"import", text.string()});
    EXPECT_EQ(again.status, 0) << again.errors;
}

TEST_F(CarriedSavesTest, ImportKeepsTheReplacedGameAndItsDatedCopyBringsItBack) {
    const fs::path home = DataDir() / "home";
    const fs::path other = DataDir() / "other";
    Play(home, "fire");
    // Another game with other settings: its ticks, the guide not read.
    Play(other, "stoneWorking", "2026-06-14T18:30:00", false);
    const std::string before = State(home);
    ASSERT_THAT(before, HasSubstr("tutorial_finished"));
    ASSERT_THAT(State(other), Not(HasSubstr("tutorial_finished")));
    const fs::path file = Export(other);

    const auto imported = Tool(home, {"import", file.string()});
    ASSERT_EQ(imported.status, 0) << imported.errors;
    EXPECT_EQ(State(home), State(other));
    const std::string prefix = "to bring it back: tarvic-save import ";
    std::string copy;
    for (const auto& line : imported.lines) {
        if (line.rfind(prefix, 0) == 0)
            copy = line.substr(prefix.size());
    }
    ASSERT_FALSE(copy.empty()) << imported.Text();
    EXPECT_EQ(fs::path(copy).parent_path(), home);
    EXPECT_THAT(fs::path(copy).filename().string(), HasSubstr("before-import-"));

    const auto back = Tool(home, {"import", copy});
    ASSERT_EQ(back.status, 0) << back.errors;
    EXPECT_EQ(State(home), before);
}

TEST_F(CarriedSavesTest, ARefusedImportSaysWhyAndChangesNothing) {
    const fs::path home = DataDir() / "home";
    Play(home, "fire");
    const std::string good = Testing::Slurp(Export(home));
    auto checked = SaveTransfer::Check(good);
    ASSERT_TRUE(checked) << checked.error;
    const SaveTransfer::Package package = *checked.package;

    const auto repacked = [&package](std::string save) {
        SaveTransfer::Package changed = package;
        changed.save = std::move(save);
        return SaveTransfer::Encode(changed);
    };
    std::string newerExport = good;
    newerExport[8] = 2;
    std::string damaged = good;
    damaged[good.size() / 2] = static_cast<char>(damaged[good.size() / 2] ^ 0x20);
    const std::string saveBody = package.save.substr(Platform::Serialization::HeaderSize);
    const std::string newerFormat =
        repacked(Platform::Serialization::FileEnvelope::Seal(saveBody, 2));
    const std::string newerModel =
        repacked(Platform::Serialization::ObjectGraph::Write(FutureGameModel{}).bytes);
    const std::string brokenSave = repacked(package.save.substr(0, package.save.size() - 9));
    // The package's own settings text replaced, sealed as an export is.
    const auto withHeader = [&package](const std::string& header) {
        const auto fixed32 = [](std::size_t value) {
            std::string out;
            for (int i = 0; i < 4; ++i)
                out += static_cast<char>((value >> (8 * i)) & 0xff);
            return out;
        };
        const std::string body = fixed32(header.size()) + header + package.save;
        return std::string(SaveTransfer::Magic) + fixed32(SaveTransfer::PackageVersion) +
               fixed32(body.size()) + fixed32(Platform::Serialization::Crc32(body)) + body;
    };

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"truncated", good.substr(0, good.size() / 2), "truncated"},
        {"cut in its header", good.substr(0, 11), "truncated"},
        {"foreign", "\x89PNG\r\n\x1a\n not a game at all", "not an export of this game"},
        {"empty", "", "not an export of this game"},
        {"a bare save", package.save, "a bare save file, not an export"},
        {"damaged", damaged, "checksum"},
        {"exported by a newer game", newerExport, "exported by a newer game"},
        {"a save of a newer file format", newerFormat, "written by a newer version of the game"},
        {"a save of a newer model", newerModel, "written by a newer version of the game"},
        {"a save cut short inside", brokenSave, "the save in it would not load"},
        // Settings of the wrong kinds are refused on purpose, each for its
        // own reason, never by an exception of the reader.
        {"named by a number",
         withHeader(R"({"game":7,"exportedAt":"2026-06-15T09:00:00","settings":{}})"),
         "its settings are not readable"},
        {"a date that is a number", withHeader(R"({"game":"tarvic","exportedAt":5,"settings":{}})"),
         "does not say when it was exported"},
        {"settings that are a list",
         withHeader(R"({"game":"tarvic","exportedAt":"2026-06-15T09:00:00","settings":[]})"),
         "no settings"},
        {"a flag that is a word",
         withHeader(
             R"({"game":"tarvic","exportedAt":"2026-06-15T09:00:00","settings":{"tutorial_finished":"yes"}})"),
         "tutorial_finished is not a whole number"},
        {"a tick that is a number",
         withHeader(
             R"({"game":"tarvic","exportedAt":"2026-06-15T09:00:00","settings":{"points_processor_last_tick":5}})"),
         "is not a valid moment"},
    };
    // The player reads the reason in the game's language: its key says in
    // English what the tools print, and in German something of its own.
    const auto texts = [](const char* locale) {
        std::ifstream file(fs::path(TARVIC_SOURCE_ASSETS) / "Localization" /
                           (std::string(locale) + ".json"));
        const nlohmann::json parsed = nlohmann::json::parse(file);
        std::map<std::string, std::string> read;
        for (const auto& item : parsed["items"])
            read[item["key"].get<std::string>()] = item["value"].get<std::string>();
        return read;
    };
    const auto english = texts("en_us");
    const auto german = texts("de_de");
    const auto fill = [](std::string text, const std::map<std::string, std::string>& values) {
        for (const auto& [name, value] : values) {
            const std::string placeholder = "{" + name + "}";
            for (auto at = text.find(placeholder); at != std::string::npos;
                 at = text.find(placeholder, at + value.size()))
                text.replace(at, placeholder.size(), value);
        }
        return text;
    };
    const auto before = Contents(home);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refused = SaveTransfer::Check(c.bytes);
        ASSERT_FALSE(refused);
        ASSERT_TRUE(english.count(refused.reason.key)) << refused.reason.key;
        // The cause of a damaged or newer save is worded by its class; the
        // tools' English goes on with the details.
        const auto worded = [&refused, &fill](const std::map<std::string, std::string>& words) {
            auto values = refused.reason.values;
            for (const auto& [name, key] : refused.reason.keys)
                values[name] = words.at(key);
            return fill(words.at(refused.reason.key), values);
        };
        std::string told = fill(english.at(refused.reason.key), refused.reason.values);
        told = told.substr(0, told.find('{'));
        EXPECT_EQ(refused.error.substr(0, told.size()), told);
        EXPECT_EQ(worded(english).find('{'), std::string::npos) << worded(english);
        EXPECT_EQ(worded(german).find('{'), std::string::npos) << worded(german);
        EXPECT_NE(worded(german), refused.error);
        const fs::path file = scratch / "offered.tarvic";
        Testing::Put(file, c.bytes);
        const auto run = Tool(home, {"import", file.string()});
        EXPECT_EQ(run.status, 1) << run.Text();
        EXPECT_THAT(run.errors, HasSubstr(c.reason));
        EXPECT_THAT(run.errors, Not(HasSubstr("exception")));
        EXPECT_THAT(run.errors, HasSubstr("nothing was changed"));
        EXPECT_EQ(Contents(home), before);
    }
    // A game running there would write over the import.
    {
        const auto lock = Platform::FileLock::TryLock(home / "game.lock");
        ASSERT_TRUE(lock);
        const auto run = Tool(home, {"import", Export(home).string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, "Tarvic is already running on " + home.string() + "\n");
    }
    fs::remove(scratch / "exported.tarvic");
    EXPECT_EQ(Contents(home), before);
    // Not base64 on standard input either.
    const fs::path text = scratch / "text.txt";
    Testing::Put(text, "this is not a pasted game!\n");
    const auto run = Tool(home, {"import", "--text"}, text);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr("not an export"));
    EXPECT_EQ(Contents(home), before);
}

TEST_F(CarriedSavesTest, TheSettingsPopUpExportsIntoTheDocumentsAndImportsADroppedFile) {
    const fs::path home = DataDir() / "home";
    const fs::path away = DataDir() / "away";
    Play(home, "fire");
    // Play() ends about 09:00:40, so this start comes ten seconds later, under the minute that
    // brings a report. The first tap therefore reaches the settings button. The state is printed
    // before the export for comparison at the end.
    const auto exported = Cli(home, "2026-06-15T09:00:50", R"(state
tap SettingsButton
tap ExportButton
screen
)");
    ASSERT_EQ(exported.status, 0) << exported.Text();
    // The name carries the date of the driver's clock, not of the machine.
    const fs::path file = DataDir() / "documents" / "tarvic-2026-06-15.tarvic";
    EXPECT_THAT(exported.Text(), HasSubstr(file.string()));
    ASSERT_TRUE(fs::exists(file)) << exported.Text();

    // `away` gets a game of its own, so the import has something to replace and a copy to keep.
    Play(away, "stoneWorking");
    // Two minutes on: the report of the absence comes first.
    const auto imported = Cli(away, "2026-06-15T09:02:00",
                              R"(tap CloseButton
tap SettingsButton
tap ImportButton
screen
drop )" + (scratch / "missing.tarvic").string() +
                                  R"(
screen
drop )" + file.string() + R"(
screen
tap ConfirmButton
screen
state
)");
    ASSERT_EQ(imported.status, 0) << imported.Text();
    const std::string text = imported.Text();
    EXPECT_THAT(text, HasSubstr("Drop an export file on this window."));
    EXPECT_THAT(text, HasSubstr("missing.tarvic cannot be imported"));
    // The export was made at 09:00:50; the question shows the time cut to the minute, 09:00.
    EXPECT_THAT(text, HasSubstr("tarvic-2026-06-15.tarvic holds a tribe of 1, exported "
                                "2026-06-15 09:00. Play it instead of this one?"));
    // The name carries the moment of the import. The script waits nowhere, so the clock still
    // stands at 09:02:00, written 090200.
    const fs::path kept = away / "before-import-2026-06-15-090200.tarvic";
    EXPECT_THAT(text, HasSubstr("The imported tribe is yours. Your previous game is kept as " +
                                kept.string()));
    EXPECT_TRUE(fs::exists(kept));

    // The game now played is the one exported: the same records, whatever the
    // minute or so since changed in the head count.
    const auto json = [](const Testing::ProgramRun& run) {
        // Searched from the end, so the last state printed is the one compared. Without any state
        // the result is null, which the assertion below catches before the parts are read.
        for (auto at = run.lines.rbegin(); at != run.lines.rend(); ++at) {
            if (at->rfind("{\"version\"", 0) == 0)
                return nlohmann::json::parse(*at);
        }
        return nlohmann::json();
    };
    const auto there = json(imported);
    const auto here = json(exported);
    ASSERT_FALSE(there.is_null()) << text;
    for (const char* part : {"technologies", "buildings", "activities", "stock"})
        EXPECT_EQ(there[part], here[part]) << part;
    // `away` had researched stoneWorking and not fire, so a finished fire can only have come with
    // the import.
    EXPECT_EQ(Named(there["technologies"], "fire")["status"], "finished");
}

TEST_F(CarriedSavesTest, TheSettingsPopUpSwitchesTheWarningsWhileAway) {
    const fs::path home = DataDir() / "home";
    const auto run = Cli(home, "2026-06-15T09:00:00", R"(tap NextButton
tap NextButton
tap NextButton
tap NextButton
tap SettingsButton
tap NotificationsButton
screen
tap PopulationWarning
screen
settings
notifications
tap PopulationWarning
settings
)");
    ASSERT_EQ(run.status, 0) << run.Text();
    const std::string text = run.Text();
    const auto on = text.find("[1] The tribe stops growing On");
    const auto off = text.find("[1] The tribe stops growing Off");
    ASSERT_NE(on, std::string::npos) << text;
    ASSERT_NE(off, std::string::npos) << text;
    EXPECT_LT(on, off);
    EXPECT_THAT(text, HasSubstr(R"("notifications_enabled":0)"));
    EXPECT_THAT(text, HasSubstr(R"("notifications_enabled":1)"));
    // Off, nothing stays scheduled.
    EXPECT_THAT(run.lines, ::testing::Contains("[]"));
}

}  // namespace
}  // namespace Tarvic
