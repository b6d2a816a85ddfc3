// Damaged save files: each is refused with a clear reason, and at start the
// game falls back to the backup, or to a new world, without losing any file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/GameModelStorage.h"
#include "platform/Files.h"
#include "platform/serialization/ByteWriter.h"
#include "platform/serialization/FileEnvelope.h"
#include "tests/model/ModelTestFixture.h"
#include "tests/platform/serialization/FileBuilder.h"

namespace Tarvic::Testing {
namespace {

namespace fs = std::filesystem;
namespace Files = Platform::Files;
namespace Serialization = Platform::Serialization;
using Core::Model::GameModelStorage;
using Outcome = GameModelStorage::LoadOutcome;
using Tag = Serialization::TypeTag;

// A small hand-made game file; `change` spoils one part of it.
struct Parts {
    // The defaults together make a file that loads, so a case that sets one member shows the
    // effect of that member alone.
    int version = 1;
    Tag pointsTag = Tag::Float32;
    // An id follows the count only when the count is 1. Any other value leaves the list without
    // elements.
    std::uint32_t techCount = 1;
    // Ids count objects from 1 in the order they are added: 1 is the GameModel, 2 the Tech, 3 the
    // Requirements. So 2 is right here, 3 names an object of another class and 7 names none.
    std::uint32_t techId = 2;
};

// Describes three classes, then adds one object of each. The first argument of Object is the
// position of the class in that list, counted from 0, unlike the object ids. Most fields of the
// real classes are left out, which the loader accepts.
std::string HandMade(const Parts& parts) {
    return FileBuilder()
        .Class("GameModel", {{"version", Tag::Int32}, {"technologies", Tag::ObjectList}})
        .Class("Tech", {{"researchPoints", parts.pointsTag}, {"requirements", Tag::Object}})
        .Class("Requirements", {{"population", Tag::Int32}})
        .Object(0,
                [&](Serialization::ByteWriter& out) {
                    // The values have to be written in the order the class lists its fields, in
                    // the encoding of their tags, or the reader would take one field for another.
                    out.ZigZag(parts.version);
                    out.Varint(parts.techCount);
                    // With a count of 4294967280 no ids follow, so the loader has to refuse the
                    // count itself and not try to make room for that many elements.
                    if (parts.techCount == 1)
                        out.Varint(parts.techId);
                })
        .Object(1,
                [&](Serialization::ByteWriter& out) {
                    // The value is encoded as the declared tag says. With Int32 the file is still
                    // well formed, and the mismatch with the game's own field type is what remains
                    // to be refused.
                    if (parts.pointsTag == Tag::Float32)
                        out.Float(10.0f);
                    else
                        out.ZigZag(10);
                    // The id of the Requirements object, added third.
                    out.Varint(3);
                })
        .Object(2, [](Serialization::ByteWriter& out) { out.ZigZag(40); })
        .File();
}

// The same save with another model version.
std::string WithVersion(const std::string& good, int version) {
    // Goes through a loaded model instead of patching bytes, so the new file has a matching length
    // and checksum and the version is its one oddity. The given save must be readable, as the
    // result is used without a null check.
    auto model = GameModelStorage::Deserialize(good, nullptr);
    SetStored(*model, "version", version);
    return GameModelStorage::Serialize(*model).bytes;
}

// One way to spoil a save. The function gets the good bytes and may ignore them, as the cases
// built from nothing or by HandMade do.
struct DamageCase {
    const char* name;
    std::function<std::string(const std::string& good)> make;
    // Searched for as a substring, so it can leave out numbers that depend on the save's size. The
    // cases for newer builds leave it empty and their test does not read it.
    const char* expected;  // part of the error text
};

// Gives a test the bytes of a good save in memory and a data directory without a save, while the
// world they came from stays in Model(). Tests then put the files they need in place themselves.
class GameModelStorageRecoveryTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        NewWorld();
        // A marker: a loaded model with population 42 must have come from these bytes.
        Model().SetPopulation(42.0f);
        const auto written = GameModelStorage::Serialize(Model());
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with an empty good save.
        ASSERT_EQ(written.error, "");
        goodSave_ = written.bytes;
        // NewWorld has already written a save of its own. It has to go, or the tests about absent
        // files would find it.
        GameModelStorage::ResetStorage();
    }

    const std::string& GoodSave() const { return goodSave_; }

    // A failed assertion leaves this helper but not the test that called it; the test is marked as
    // failed and runs on.
    static void Put(const fs::path& file, const std::string& bytes) {
        ASSERT_TRUE(Files::WriteAtomically(file, bytes));
    }

    // Files set aside in the data directory, with their bytes.
    std::vector<std::pair<std::string, std::string>> SetAside() const {
        // Directory order is unspecified, so callers with more than one file must sort before they
        // compare.
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : fs::directory_iterator(DataDir())) {
            const std::string name = entry.path().filename().string();
            // Loading marks the files it moves with this word. The limit of 64 MiB lies well above
            // the loader's own 4 MiB, so the 5 MiB case can be read back too.
            if (name.find("unreadable") != std::string::npos)
                files.emplace_back(name, *Files::ReadFile(entry.path(), 64u << 20));
        }
        return files;
    }

private:
    std::string goodSave_;
};

// A length past the end gives the whole string, so a cut has to be shorter than the save to damage
// it.
std::string Truncated(const std::string& good, std::size_t length) {
    return good.substr(0, length);
}

// The game's classes cannot nest deeper than five levels, so nesting and
// ownership cycles are refused by the serializer's own tests, with a class
// that can hold itself.
const std::vector<DamageCase> damageCases = {
    {"empty", [](const std::string&) { return std::string(); }, "the file is empty"},
    {"cut in the magic", [](const std::string& good) { return Truncated(good, 5); },
     "the file is truncated: 5 bytes"},
    {"cut in the header", [](const std::string& good) { return Truncated(good, 19); },
     "the file is truncated: 19 bytes, shorter than the header"},
    {"only the header",
     [](const std::string& good) { return Truncated(good, Serialization::HeaderSize); },
     "the file is truncated: its header announces"},
    {"cut in the middle", [](const std::string& good) { return Truncated(good, good.size() / 2); },
     "the file is truncated"},
    {"last byte missing", [](const std::string& good) { return Truncated(good, good.size() - 1); },
     "the file is truncated"},
    {"flipped byte",
     [](const std::string& good) {
         std::string bad = good;
         // Flipping one bit changes the byte whatever its value and keeps the file's size, so the
         // length checks pass and the checksum has to notice.
         bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 0x40);
         return bad;
     },
     "the file is damaged: its checksum does not match its content"},
    {"wrong magic",
     [](const std::string& good) {
         std::string bad = good;
         // The rest of the file stays as it was, length included, so the refusal must come from
         // the first bytes.
         bad[1] = 'X';
         return bad;
     },
     "wrong magic number"},
    {"impossible format version",
     [](const std::string& good) {
         // The body is sealed anew under another format number, which leaves that number as the
         // reason to refuse it.
         return Serialization::FileEnvelope::Seal(good.substr(Serialization::HeaderSize), 9999);
     },
     "format version 9999, written by a newer game"},
    {"negative model version", [](const std::string& good) { return WithVersion(good, -1); },
     "its model version -1 is impossible"},
    {"impossible model version", [](const std::string& good) { return WithVersion(good, 5000); },
     "its model version 5000 is impossible"},
    {"too large", [](const std::string&) { return std::string(5u << 20, 'x'); },
     "larger than 4194304 bytes"},
    {"wrong root class",
     [](const std::string&) {
         // A Tech written as the root gives a well-formed file that is simply not a game.
         Core::Model::Tech tech;
         return Serialization::ObjectGraph::Write(tech).bytes;
     },
     "the root object is of class Tech, not GameModel"},
    {"dangling id", [](const std::string&) { return HandMade({.techId = 7}); },
     "id 7 refers past the last object (3)"},
    {"id of the wrong class", [](const std::string&) { return HandMade({.techId = 3}); },
     "field GameModel.technologies of object 1 refers to object 3 of class Requirements instead "
     "of Tech"},
    {"huge count", [](const std::string&) { return HandMade({.techCount = 0xFFFFFFF0u}); },
     "list element count 4294967280 is more than the"},
    {"field of the wrong type",
     [](const std::string&) { return HandMade({.pointsTag = Tag::Int32}); },
     "field Tech.researchPoints is stored as int32, but the game reads it as float32"},
};

// The control for the cases built by HandMade: with the defaults the file loads, so their refusals
// come from the part each one changes.
TEST_F(GameModelStorageRecoveryTest, TheHandMadeFileIsAGame) {
    std::string error;
    const auto model = GameModelStorage::Deserialize(HandMade({}), &error);
    ASSERT_NE(model, nullptr) << error;
    ASSERT_EQ(model->GetTechnologies().size(), 1u);
    EXPECT_EQ(model->GetTechnologies()[0]->ResearchPoints(), 10);
    EXPECT_EQ(model->GetTechnologies()[0]->Requirements().Population(), 40);
}

// Reads through ReadFile, which reports a reason but moves nothing. Each round writes over the
// file of the round before, so no cleaning is needed between cases.
TEST_F(GameModelStorageRecoveryTest, EachDamagedFileIsRefusedWithItsReason) {
    for (const DamageCase& c : damageCases) {
        SCOPED_TRACE(c.name);
        const fs::path save = GameModelStorage::StorageFilePath();
        Put(save, c.make(GoodSave()));
        std::string error;
        EXPECT_EQ(GameModelStorage::ReadFile(save, &error), nullptr);
        EXPECT_NE(error.find(c.expected), std::string::npos) << "error: " << error;
    }
}

TEST_F(GameModelStorageRecoveryTest, ADamagedSaveFallsBackToTheBackupAndIsKept) {
    for (const DamageCase& c : damageCases) {
        SCOPED_TRACE(c.name);
        GameModelStorage::ResetStorage();
        // The copy set aside in the round before would make the count below 2 instead of 1.
        // SetAside returns a finished list, so removing files inside the loop does not disturb a
        // directory walk.
        for (const auto& [name, bytes] : SetAside())
            fs::remove(DataDir() / name);
        const std::string damaged = c.make(GoodSave());
        Put(GameModelStorage::StorageFilePath(), damaged);
        Put(GameModelStorage::BackupFilePath(), GoodSave());
        // Without this, errors logged in an earlier round could satisfy the check for error lines.
        ClearLog();

        ASSERT_TRUE(GameModelStorage::IsSaveExists());
        const auto result = GameModelStorage::LoadOrRecover();
        EXPECT_EQ(result.outcome, Outcome::LoadedBackup);
        ASSERT_NE(result.model, nullptr);
        EXPECT_EQ(result.model->Population(), 42.0f);
        // The reason is reported even though a model was loaded, so the player's lost progress can
        // be explained.
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
        EXPECT_FALSE(ErrorLines().empty());

        // The damaged file is kept, byte for byte, under a new name; the
        // backup stays for the saves that follow.
        const auto aside = SetAside();
        // Must be fatal, as the next line reads the first element.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside[0].second, damaged);
        // The main name is free again, so a later save cannot take the damaged file for the
        // previous good one.
        EXPECT_FALSE(fs::exists(GameModelStorage::StorageFilePath()));
        EXPECT_EQ(*Files::ReadFile(GameModelStorage::BackupFilePath(), 1u << 20), GoodSave());
    }
}

// Files of a newer build: refused as such (never as damage), whether this
// build can decode them or not.
const std::vector<DamageCase> newerCases = {
    {"newer model version", [](const std::string& good) { return WithVersion(good, 2); }, ""},
    {"newer file format",
     [](const std::string& good) {
         return Serialization::FileEnvelope::Seal(good.substr(Serialization::HeaderSize), 2);
     },
     ""},
    {"newer classes this build cannot read",
     [](const std::string&) { return HandMade({.version = 3, .pointsTag = Tag::Int32}); }, ""},
};

// A newer file must be known by its version before anything else is judged. The last case has
// version 3 and also a field type this build refuses, and the answer must still be "newer", not
// "damaged".
TEST_F(GameModelStorageRecoveryTest, AFileOfANewerBuildIsRefusedAsSuch) {
    for (const DamageCase& c : newerCases) {
        SCOPED_TRACE(c.name);
        const fs::path save = GameModelStorage::StorageFilePath();
        const std::string bytes = c.make(GoodSave());
        EXPECT_TRUE(GameModelStorage::IsFromNewerBuild(bytes));
        Put(save, bytes);
        std::string error;
        // Starts as false, so the check below proves that ReadFile set it.
        bool newer = false;
        EXPECT_EQ(GameModelStorage::ReadFile(save, &error, &newer), nullptr);
        EXPECT_TRUE(newer);
        EXPECT_NE(error.find("written by a newer version of the game"), std::string::npos) << error;
    }
    // The other side of the rule: a save of this build and bytes that are no save at all are not
    // taken for newer ones.
    EXPECT_FALSE(GameModelStorage::IsFromNewerBuild(GoodSave()));
    EXPECT_FALSE(GameModelStorage::IsFromNewerBuild("garbage"));
}

// Not this build's file: neither read, nor moved aside, nor saved over, and
// the backup is not taken in its place.
TEST_F(GameModelStorageRecoveryTest, ASaveOfANewerBuildIsKeptUntouchedAndNothingIsSaved) {
    const std::string newer = WithVersion(GoodSave(), 2);
    struct Case {
        const char* name;
        std::string save;
        std::string backup;
    };
    // The newer file stands once under each name. In the second case even the damaged save stays
    // where it is, because the backup belongs to a newer build.
    const Case cases[] = {
        {"newer save, good backup", newer, GoodSave()},
        {"damaged save, newer backup", "damaged", newer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holding saves is a state of the run. Forgetting it makes each case start fresh, so the
        // second cannot pass on the hold set by the first.
        GameModelStorage::ForgetRun();
        Put(GameModelStorage::StorageFilePath(), c.save);
        Put(GameModelStorage::BackupFilePath(), c.backup);
        ClearLog();

        const auto result = GameModelStorage::LoadOrRecover();
        EXPECT_EQ(result.outcome, Outcome::NewerVersion);
        EXPECT_EQ(result.model, nullptr);
        EXPECT_TRUE(result.movedAside.empty());
        EXPECT_NE(result.error.find("newer version"), std::string::npos) << result.error;
        EXPECT_FALSE(ErrorLines().empty());
        EXPECT_TRUE(GameModelStorage::AreSavesHeld());

        // The hold makes Save refuse, and the byte comparisons that follow show it touched neither
        // file before refusing.
        EXPECT_FALSE(GameModelStorage::Save(Model()));
        EXPECT_EQ(*Files::ReadFile(GameModelStorage::StorageFilePath(), 1u << 20), c.save);
        EXPECT_EQ(*Files::ReadFile(GameModelStorage::BackupFilePath(), 1u << 20), c.backup);
        EXPECT_TRUE(SetAside().empty());
    }
    // A new run (the newer build's) saves again.
    GameModelStorage::ForgetRun();
    // The hold is kept in memory and not on disk: the same directory accepts a save once the run
    // is forgotten.
    EXPECT_TRUE(GameModelStorage::Save(Model()));
}

TEST_F(GameModelStorageRecoveryTest, WithNoReadableFileBothAreMovedAsideAndANewWorldStarts) {
    // The two files fail for different reasons: this text does not begin like a save, while the
    // first 40 bytes of a good one do and then break off. The error must give both reasons, each
    // after its file name.
    const std::string damagedSave = "damaged save";
    const std::string damagedBackup = GoodSave().substr(0, 40);
    Put(GameModelStorage::StorageFilePath(), damagedSave);
    Put(GameModelStorage::BackupFilePath(), damagedBackup);

    const auto result = GameModelStorage::LoadOrRecover();
    EXPECT_EQ(result.outcome, Outcome::Unreadable);
    EXPECT_EQ(result.model, nullptr);
    EXPECT_NE(result.error.find("game_model.dat: the file is not a save"), std::string::npos)
        << result.error;
    EXPECT_NE(result.error.find("game_model.dat.bak: the file is truncated"), std::string::npos)
        << result.error;
    EXPECT_EQ(result.movedAside.size(), 2u);
    std::vector<std::string> kept;
    for (const auto& [name, bytes] : SetAside())
        kept.push_back(bytes);
    std::vector<std::string> expected{damagedBackup, damagedSave};
    // Both lists are sorted because neither the directory order nor the new file names are fixed.
    // What counts is that both contents survive.
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
    EXPECT_FALSE(GameModelStorage::IsSaveExists());

    // The new world's first save makes no backup of anything.
    NewWorld();
    // NewWorld saves by itself, and the two files set aside stay beside the new save.
    EXPECT_TRUE(fs::exists(GameModelStorage::StorageFilePath()));
    EXPECT_EQ(SetAside().size(), 2u);
}

// Load takes the same recovery path as LoadOrRecover but returns just the model, so null here also
// means the damaged file has been moved.
TEST_F(GameModelStorageRecoveryTest, ADamagedSaveWithoutBackupIsMovedAside) {
    Put(GameModelStorage::StorageFilePath(), Truncated(GoodSave(), 100));
    EXPECT_EQ(GameModelStorage::Load(), nullptr);
    ASSERT_EQ(SetAside().size(), 1u);
    EXPECT_EQ(SetAside()[0].second, Truncated(GoodSave(), 100));
    EXPECT_FALSE(GameModelStorage::IsSaveExists());
}

TEST_F(GameModelStorageRecoveryTest, ABackupAloneIsLoaded) {
    Put(GameModelStorage::BackupFilePath(), GoodSave());
    ASSERT_TRUE(GameModelStorage::IsSaveExists());
    const auto result = GameModelStorage::LoadOrRecover();
    EXPECT_EQ(result.outcome, Outcome::LoadedBackup);
    ASSERT_NE(result.model, nullptr);
    EXPECT_EQ(result.model->Population(), 42.0f);
    EXPECT_TRUE(SetAside().empty());
    // The start's log line says why the backup was taken, never "()".
    EXPECT_EQ(result.error, "game_model.dat is missing");
}

TEST_F(GameModelStorageRecoveryTest, AReadableSaveIsLoadedAndNothingMoves) {
    Put(GameModelStorage::StorageFilePath(), GoodSave());
    // The backup is broken on purpose: with a readable save it must be neither reported nor moved,
    // which the empty log and empty list show.
    Put(GameModelStorage::BackupFilePath(), "stale and broken");
    const auto result = GameModelStorage::LoadOrRecover();
    EXPECT_EQ(result.outcome, Outcome::Loaded);
    EXPECT_EQ(result.model->Population(), 42.0f);
    EXPECT_TRUE(SetAside().empty());
    EXPECT_TRUE(ErrorLines().empty());
}

}  // namespace
}  // namespace Tarvic::Testing
