// The save file: every stored field comes back, the references keep their
// shape, a file from before versions starts the game right, and saves are
// durable: the previous good file stays as the backup and a failed write
// leaves the last good file loadable.
#include "model/GameModelStorage.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "model/Labels.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/serialization/ClassTable.h"
#include "platform/serialization/FileEnvelope.h"
#include "tests/model/ModelTestFixture.h"
#include "tests/model/StoredFieldTable.h"
#include "tests/platform/serialization/GraphProbe.h"

namespace Tarvic::Testing {
namespace {

namespace fs = std::filesystem;
namespace Files = Platform::Files;
namespace Serialization = Platform::Serialization;
using Core::GlobalRepository;
using Core::Model::GameModelStorage;
using Outcome = GameModelStorage::LoadOutcome;

// Helpers to look at the files on disk, and a teardown that takes back the write faults some tests
// inject.
class GameModelStorageTest : public ModelTest {
protected:
    void TearDown() override {
        // The injector is shared by the whole process and the tests' lambdas hold references to
        // their local variables. Clearing it here covers a test that an assertion ended early.
        Files::SetFaultInjector(nullptr);
        ModelTest::TearDown();
    }

    static std::string Bytes(const fs::path& file) {
        // A file that cannot be read gives this text, so a comparison fails with a readable
        // message instead of using an empty optional.
        return Files::ReadFile(file, 64u << 20).value_or("<missing>");
    }

    // Loads the file by itself, with no fallback to the backup, so it tells which save a name
    // holds. An unreadable file fails the test and gives -1, a value no test expects.
    static float PopulationIn(const fs::path& file) {
        std::string error;
        const auto model = GameModelStorage::ReadFile(file, &error);
        EXPECT_NE(model, nullptr) << file << ": " << error;
        return model ? model->Population() : -1.0f;
    }

    // Three events, one of them listed twice, and every stored field of
    // every record set off its default.
    static void FillEverything(GameModel& model) {
        // The same pointer goes in at positions 0 and 2 with another event between them, so a
        // loader that makes one object per list entry would be caught.
        auto twice = MakeEvent(EffectEvent::EventType::timed, E::productivity, 10, 60);
        model.AddEvent(twice);
        model.AddEvent(MakeEvent(EffectEvent::EventType::simple, E::population, -3));
        model.AddEvent(twice);
        // Runs after the events are added, so that their fields are set off the defaults as well.
        GraphProbe::Filler().Fill(model);
        // The filler gives buildings without upgrades a new one, unlinked.
        for (const auto& building : model.GetBuildings()) {
            // The link back to the building is a plain pointer that owns nothing, so it must name
            // the building that holds the upgrade.
            for (const auto& upgrade : building->Upgrades())
                upgrade->Building = building.get();
        }
    }

    // Files of the data directory other than the settings.
    std::set<std::string> SaveFiles() const {
        // A sorted set, so comparisons do not depend on directory order.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(DataDir())) {
            const std::string name = entry.path().filename().string();
            // Matches at the start of the name alone, which takes in the backup, set-aside copies
            // and leftover temporary files. Tests that compare the whole set thus notice any stray
            // file.
            if (name.rfind("game_model", 0) == 0)
                names.insert(name);
        }
        return names;
    }
};

// Compares text dumps of the whole model from before saving and after loading. That proves
// something only if no field has a value it would also get when it is lost, which the searches
// check first.
TEST_F(GameModelStorageTest, SaveAndLoadKeepEveryFieldOfEveryClass) {
    NewWorld();
    FillEverything(Model());
    const std::string before = GraphProbe::Dump::Of(Model());
    // Nothing is left at a zero value, so a field read as zero would show.
    EXPECT_EQ(before.find(" = 0\n"), std::string::npos);
    // These patterns follow the text form of Dump. If that form changes they must change with it,
    // or they would find nothing and pass without checking.
    EXPECT_EQ(before.find(" = 0.000000 bits 0\n"), std::string::npos);
    EXPECT_EQ(before.find("false"), std::string::npos);
    EXPECT_EQ(before.find("ticks 0 "), std::string::npos);
    EXPECT_EQ(before.find(" size 0\n"), std::string::npos);

    ASSERT_TRUE(GameModelStorage::Save(Model()));
    const auto loaded = GameModelStorage::Load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(GraphProbe::Dump::Of(*loaded), before);
}

TEST_F(GameModelStorageTest, UpgradesPointToTheirBuildingAndAnEventTwiceIsOneInstance) {
    NewWorld();
    FillEverything(Model());
    ASSERT_TRUE(GameModelStorage::Save(Model()));
    const auto loaded = GameModelStorage::Load();
    ASSERT_NE(loaded, nullptr);

    int upgrades = 0;
    for (const auto& building : loaded->GetBuildings()) {
        for (const auto& upgrade : building->Upgrades()) {
            EXPECT_EQ(upgrade->Building, building.get());
            ++upgrades;
        }
    }
    // Twelve from the starting world, and the filler added one to each
    // building that had none.
    EXPECT_EQ(upgrades, 12 + 9);
    const auto& events = loaded->ActiveEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], events[2]);
    EXPECT_NE(events[0], events[1]);
    // The two list entries are the owners. A higher count would mean that something else still
    // holds the event after loading.
    EXPECT_EQ(events[0].use_count(), 2);
    // Its own instance, not one of the model that was saved.
    EXPECT_NE(events[0], Model().ActiveEvents()[0]);
}

TEST_F(GameModelStorageTest, TheFileNamesEveryStoredFieldOfEveryClass) {
    NewWorld();
    FillEverything(Model());
    const auto written = GameModelStorage::Serialize(Model());
    ASSERT_EQ(written.error, "");
    const auto opened = Serialization::FileEnvelope::Open(written.bytes, {});
    Serialization::ByteReader reader(opened.body);
    const auto table = Serialization::ClassTable::Read(reader, {});
    // Equal sizes rule out extra classes in the file, and the loop below rules out absent ones.
    ASSERT_EQ(table.Size(), storedFields.size());
    for (const auto& [className, fields] : storedFields) {
        SCOPED_TRACE(className);
        bool found = false;
        // Classes are looked up by name, as their order in the file is not part of the check.
        for (std::size_t c = 0; c < table.Size(); ++c) {
            if (table.At(c).name != className)
                continue;
            found = true;
            std::vector<std::string> names;
            for (const auto& field : table.FieldsOf(c))
                names.emplace_back(field.name);
            // Compares the order of the fields as well as their names.
            EXPECT_EQ(names, fields);
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(GameModelStorageTest, ANewWorldIsSavedSmallAndReadsBackTheSame) {
    NewWorld();
    const std::string before = GraphProbe::Dump::Of(Model());
    // No call to Save is needed, as NewWorld has already written the file.
    const std::string bytes = Bytes(GameModelStorage::StorageFilePath());
    EXPECT_LT(bytes.size(), 16u * 1024u);
    std::string error;
    const auto loaded = GameModelStorage::Deserialize(bytes, &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(GraphProbe::Dump::Of(*loaded), before);
    EXPECT_EQ(loaded->Version(), 1);
}

// ---- A file from before versions --------------------------------------------

// The root as files before version 1 had it: no `version`, no `populationf`,
// no `basicFoodIncome`; the population in the whole-number field.
struct LegacyGameModel {
    // Today's record classes are used again under an old root, so the file differs from a current
    // one in the root's fields and in what the writer is told to omit.
    std::vector<std::unique_ptr<Core::Model::Tech>> technologies;
    std::vector<std::unique_ptr<Core::Model::Building>> buildings;
    std::vector<std::unique_ptr<Core::Model::Resource>> resources;
    std::vector<std::unique_ptr<Core::Model::Activity>> activities;
    std::unique_ptr<Core::Model::ResourceInventory> resourceInventory =
        std::make_unique<Core::Model::ResourceInventory>();
    std::vector<std::shared_ptr<Core::Model::EffectEvent>> activeEvents;
    // A marker for the migration: it must come back as 37.0 from the newer population field.
    int population = 37;
    int basicPopulationLimit = 50;

    // The reader goes by the class name stored in the file and refuses other roots, so this
    // stand-alone struct has to carry the name of the real one.
    static constexpr std::string_view StoredClassName = "GameModel";
    // The writer calls this to learn the names and values to store. A field not listed here does
    // not appear in the file at all.
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("technologies", technologies);
        archive.Field("buildings", buildings);
        archive.Field("resources", resources);
        archive.Field("activities", activities);
        archive.Field("resourceInventory", resourceInventory);
        archive.Field("activeEvents", activeEvents);
        archive.Field("population", population);
        archive.Field("basicPopulationLimit", basicPopulationLimit);
    }
};

std::string VersionZeroFile() {
    using namespace Core::Model;
    LegacyGameModel legacy;
    // The casts rely on the labels being numbered from 0 without gaps: 30 technologies, then 12
    // buildings, then 6 resources and 6 activities.
    for (int label = 0; label < 30; ++label) {
        auto tech = std::make_unique<Tech>();
        tech->SetLabel(static_cast<Tech::TechLabel>(label));
        // Spreads the technologies over three categories: label 4 gets category 1.
        tech->SetCategory(static_cast<Tech::TechCategory>(label % 3));
        // Values run from 10 to 39, so each technology has its own.
        tech->SetResearchPoints(10 + label);
        legacy.technologies.push_back(std::move(tech));
    }
    for (int label = 0; label < 12; ++label) {
        auto building = std::make_unique<Building>();
        building->SetLabel(static_cast<Building::BuildingLabel>(label));
        building->SetBuildingPoints(20 + label);
        legacy.buildings.push_back(std::move(building));
    }
    for (int label = 0; label < 6; ++label) {
        legacy.resources.push_back(
            std::make_unique<Resource>(static_cast<Resource::ResourceLabel>(label)));
        auto activity = std::make_unique<Activity>();
        activity->SetLabel(static_cast<Activity::ActivityLabel>(label));
        legacy.activities.push_back(std::move(activity));
    }
    Serialization::WriteOptions options;
    // Today's Building would write its upgrades, which a file of that age did not have.
    options.omittedFields = {{"Building", "upgrades"}};
    auto written = Serialization::ObjectGraph::Write(legacy, options);
    EXPECT_EQ(written.error, "");
    return written.bytes;
}

// The loaded-save branch of the start sequence.
void StartFromSave() {
    // These assertions end this helper and not the calling test, which then goes on with the model
    // it had.
    ASSERT_TRUE(GameModelStorage::IsSaveExists());
    auto loaded = GameModelStorage::Load();
    ASSERT_NE(loaded, nullptr);
    // The former model is destroyed here, so references taken from it before this line must not be
    // used afterwards.
    GlobalRepository::GameModel = std::move(loaded);
    // Upgrading comes before the statuses are worked out, so they are based on the migrated model.
    GlobalRepository::GameModel->MakeModelUpgrades();
    GlobalRepository::GameModel->UpdateStatuses();
}

TEST_F(GameModelStorageTest, AFileFromBeforeVersionsIsMigratedOnceAtStart) {
    const std::string file = VersionZeroFile();
    // Field names stand in the file as plain text, so a search proves they are absent. The old
    // name "population" does not match, being shorter than "populationf".
    for (const char* absent : {"upgrades", "version", "populationf", "basicFoodIncome"})
        EXPECT_EQ(file.find(absent), std::string::npos) << absent;
    ASSERT_TRUE(Files::WriteAtomically(GameModelStorage::StorageFilePath(), file));

    StartFromSave();
    // Run after both starts. It asks Model() anew each time, because the second start replaces the
    // whole model.
    auto check = [this] {
        EXPECT_EQ(Model().Version(), 1);
        EXPECT_EQ(Model().Population(), 37.0f);
        EXPECT_EQ(Model().BasicFoodIncome(), 5.0f);
        for (const B label : {B::bonfire, B::mill, B::barn}) {
            const Building& building = BuildingOf(label);
            // Counts are what reveal a migration done twice: more than 4 upgrades, or more than 1
            // effect on gathering or the bonfire.
            ASSERT_EQ(building.Upgrades().size(), 4u) << Core::Model::Labels::Name(label);
            for (const auto& upgrade : building.Upgrades())
                EXPECT_EQ(upgrade->Building, &building);
        }
        EXPECT_TRUE(BuildingOf(B::hut).Upgrades().empty());
        EXPECT_EQ(TechOf(T::gathering).ResultEffects().size(), 1u);
        EXPECT_EQ(BuildingOf(B::bonfire).ResultEffects().size(), 1u);
    };
    check();
    // The test has not called Save, so version 1 on disk shows that the start sequence itself
    // wrote the migrated game.
    const auto written = GameModelStorage::ReadFile(GameModelStorage::StorageFilePath(), nullptr);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->Version(), 1);

    // The next start finds version 1 and adds nothing.
    StartFromSave();
    check();
}

// ---- Durable saves --------------------------------------------------------------

TEST_F(GameModelStorageTest, TheFileIsInTheDataDirectory) {
    EXPECT_EQ(GameModelStorage::StorageFilePath(), DataDir() / "game_model.dat");
    EXPECT_EQ(GameModelStorage::BackupFilePath(), DataDir() / "game_model.dat.bak");
}

// A first start is no fault: it has its own outcome and logs no error.
TEST_F(GameModelStorageTest, NoFileMeansNoModel) {
    EXPECT_FALSE(GameModelStorage::IsSaveExists());
    const auto result = GameModelStorage::LoadOrRecover();
    EXPECT_EQ(result.model, nullptr);
    EXPECT_EQ(result.outcome, Outcome::NoSave);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(GameModelStorageTest, ThePreviousGoodSaveStaysAsTheBackup) {
    NewWorld();
    Model().SetPopulation(10.0f);
    ASSERT_TRUE(GameModelStorage::Save(Model()));
    Model().SetPopulation(20.0f);
    // The file with 10 moves to the backup name as 20 takes the main one, and the older save from
    // NewWorld drops out.
    ASSERT_TRUE(GameModelStorage::Save(Model()));
    EXPECT_EQ(PopulationIn(GameModelStorage::StorageFilePath()), 20.0f);
    EXPECT_EQ(PopulationIn(GameModelStorage::BackupFilePath()), 10.0f);
    EXPECT_EQ(SaveFiles(), (std::set<std::string>{"game_model.dat", "game_model.dat.bak"}));
}

// Makes each step of the write fail in turn and checks that a whole save can be loaded after each.
TEST_F(GameModelStorageTest, AFailedWriteLeavesTheLastGoodFileLoadable) {
    using Step = Files::WriteStep;
    for (const Step failing :
         {Step::Open, Step::Write, Step::Sync, Step::Close, Step::Rename, Step::SyncDirectory}) {
        SCOPED_TRACE(static_cast<int>(failing));
        GameModelStorage::ResetStorage();
        NewWorld();
        Model().SetPopulation(10.0f);
        ASSERT_TRUE(GameModelStorage::Save(Model()));
        ClearLog();

        const fs::path save = GameModelStorage::StorageFilePath();
        // Returning true makes a step fail. The path is compared too, so writes to other files go
        // through. The lambda refers to locals of this round and must be removed before they go
        // out of scope.
        Files::SetFaultInjector(
            [&](Step step, const fs::path& target) { return step == failing && target == save; });
        Model().SetPopulation(20.0f);
        EXPECT_FALSE(GameModelStorage::Save(Model()));
        // One failure gives exactly one line in the log, whichever step it was.
        EXPECT_EQ(ErrorLines().size(), 1u);
        Files::SetFaultInjector(nullptr);

        // No temporary file is left, and both names hold whole saves: the
        // new one only once it was renamed into place.
        EXPECT_EQ(SaveFiles(), (std::set<std::string>{"game_model.dat", "game_model.dat.bak"}));
        // Syncing the directory comes after the rename. Save then reports failure although the new
        // file is already in place, so 20 is read there and 10 after a failure at an earlier step.
        EXPECT_EQ(PopulationIn(save), failing == Step::SyncDirectory ? 20.0f : 10.0f);
        EXPECT_EQ(PopulationIn(GameModelStorage::BackupFilePath()), 10.0f);
        const auto result = GameModelStorage::LoadOrRecover();
        EXPECT_EQ(result.outcome, Outcome::Loaded);

        // A later save tries again.
        Model().SetPopulation(30.0f);
        EXPECT_TRUE(GameModelStorage::Save(Model()));
        EXPECT_EQ(PopulationIn(save), 30.0f);
        // Leaves an empty model behind, so NewWorld in the next round does not build upon this
        // one.
        GlobalRepository::GameModel = std::make_unique<Core::Model::GameModel>();
    }
}

TEST_F(GameModelStorageTest, ASaveIntoAMissingDirectoryFailsQuietly) {
    NewWorld();
    // Two levels that do not exist: saving must not create them but fail with a single logged
    // line.
    Platform::Services::SetDataDirectory(DataDir() / "gone" / "away");
    ClearLog();
    EXPECT_FALSE(GameModelStorage::Save(Model()));
    ASSERT_EQ(ErrorLines().size(), 1u);
    EXPECT_NE(ErrorLines()[0].find("cannot save the game"), std::string::npos);
    // Points the service back to the fixture's directory for whatever runs after the test body.
    Platform::Services::SetDataDirectory(DataDir());
}

TEST_F(GameModelStorageTest, ADamagedSaveIsNeitherBackedUpNorLostBySaving) {
    NewWorld();
    Model().SetPopulation(10.0f);
    ASSERT_TRUE(GameModelStorage::Save(Model()));
    // The second save puts 10 under the backup name too, so the check below can tell a kept backup
    // from a replaced one.
    ASSERT_TRUE(GameModelStorage::Save(Model()));
    const std::string garbage = "not a save";
    // Written past GameModelStorage, so the file is no longer the one this run saved and has to be
    // looked at before it may become the backup.
    ASSERT_TRUE(Files::WriteAtomically(GameModelStorage::StorageFilePath(), garbage));

    Model().SetPopulation(20.0f);
    ASSERT_TRUE(GameModelStorage::Save(Model()));
    EXPECT_EQ(PopulationIn(GameModelStorage::StorageFilePath()), 20.0f);
    EXPECT_EQ(PopulationIn(GameModelStorage::BackupFilePath()), 10.0f);
    int kept = 0;
    for (const std::string& name : SaveFiles()) {
        // Files that saving sets aside carry this word, while those moved by loading carry
        // "unreadable".
        if (name.find("damaged") != std::string::npos) {
            EXPECT_EQ(Bytes(DataDir() / name), garbage);
            ++kept;
        }
    }
    EXPECT_EQ(kept, 1);
}

TEST_F(GameModelStorageTest, ResetStorageDeletesTheSaveAndItsBackup) {
    // Resetting with nothing stored must do no harm, and it gives the test an empty start.
    GameModelStorage::ResetStorage();
    EXPECT_FALSE(GameModelStorage::IsSaveExists());
    NewWorld();
    // NewWorld saved once already, so this is the second save and brings the backup into being.
    ASSERT_TRUE(GameModelStorage::Save(Model()));
    ASSERT_TRUE(fs::exists(GameModelStorage::BackupFilePath()));
    GameModelStorage::ResetStorage();
    EXPECT_FALSE(GameModelStorage::IsSaveExists());
    EXPECT_TRUE(SaveFiles().empty());
    EXPECT_EQ(GameModelStorage::Load(), nullptr);
}

// The backup is the previous save's very file under a second name: the save
// this run wrote is not read back (here it is changed in place behind the
// game's back, keeping its size and time, and goes to the backup as it is).
TEST_F(GameModelStorageTest, TheBackupIsKeptByRenamingWithoutReadingTheSaveBack) {
    NewWorld();
    Model().SetPopulation(10.0f);
    ASSERT_TRUE(GameModelStorage::Save(Model()));
    const fs::path save = GameModelStorage::StorageFilePath();
    struct stat before {};
    ASSERT_EQ(::stat(save.c_str(), &before), 0);
    {
        // Opening for both input and output keeps the content. With output alone the file would be
        // emptied and its size would change.
        std::fstream file(save, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(0);
        // Spoils the first byte, so a save that read the file back would find it damaged and set
        // it aside.
        file.put('#');
    }
    // Writing changed the modification time. Putting it back leaves the file looking like the one
    // this run wrote.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, save.c_str(), times, 0), 0);

    Model().SetPopulation(20.0f);
    ASSERT_TRUE(GameModelStorage::Save(Model()));
    struct stat backup {};
    ASSERT_EQ(::stat(GameModelStorage::BackupFilePath().c_str(), &backup), 0);
    // The same inode means the same file under another name; a copy would have its own.
    EXPECT_EQ(backup.st_ino, before.st_ino);
    EXPECT_EQ(Bytes(GameModelStorage::BackupFilePath()).front(), '#');
    EXPECT_EQ(PopulationIn(save), 20.0f);
    EXPECT_TRUE(ErrorLines().empty());
}

// What the on-screen message reads: the newest save's outcome, failed with
// its reason until a save succeeds again.
TEST_F(GameModelStorageTest, TheLastSavesOutcomeSaysWhyUntilASaveSucceeds) {
    NewWorld();
    EXPECT_TRUE(GameModelStorage::LastSaveOutcome().ok);
    const fs::path save = GameModelStorage::StorageFilePath();
    // Fails the sync of the save file alone. The settings saved further down go to another path
    // and succeed while this injector is still set.
    Files::SetFaultInjector([&](Files::WriteStep step, const fs::path& target) {
        return step == Files::WriteStep::Sync && target == save;
    });
    EXPECT_FALSE(GameModelStorage::Save(Model()));
    auto outcome = GameModelStorage::LastSaveOutcome();
    EXPECT_FALSE(outcome.ok);
    // The message has to name both the step that failed and the system's reason.
    EXPECT_NE(outcome.error.find("cannot flush"), std::string::npos) << outcome.error;
    EXPECT_NE(outcome.error.find("Input/output error"), std::string::npos) << outcome.error;
    // The settings writing well says nothing of the save.
    EXPECT_TRUE(Settings().Save());
    EXPECT_FALSE(GameModelStorage::LastSaveOutcome().ok);

    Files::SetFaultInjector(nullptr);
    EXPECT_TRUE(GameModelStorage::Save(Model()));
    outcome = GameModelStorage::LastSaveOutcome();
    EXPECT_TRUE(outcome.ok);
    // A success also clears the old reason, so no stale text stays to be shown.
    EXPECT_EQ(outcome.error, "");
}

// A rename between two names of one file does nothing: after a save that
// failed, the backup was the save itself, and each later save left its
// second name "game_model.dat.bak.tmp" behind.
TEST_F(GameModelStorageTest, FailedSavesLeaveNoSecondNameOfTheBackupBehind) {
    NewWorld();
    Model().SetPopulation(10.0f);
    ASSERT_TRUE(GameModelStorage::Save(Model()));
    Model().SetPopulation(11.0f);
    ASSERT_TRUE(GameModelStorage::Save(Model()));
    const fs::path save = GameModelStorage::StorageFilePath();
    const fs::path stray = DataDir() / "game_model.dat.bak.tmp";
    Files::SetFaultInjector([&](Files::WriteStep step, const fs::path& target) {
        return step == Files::WriteStep::Write && target == save;
    });
    for (float population : {12.0f, 13.0f, 14.0f}) {
        Model().SetPopulation(population);
        EXPECT_FALSE(GameModelStorage::Save(Model()));
        EXPECT_FALSE(fs::exists(fs::symlink_status(stray))) << population;
        EXPECT_EQ(PopulationIn(save), 11.0f);
        EXPECT_EQ(PopulationIn(GameModelStorage::BackupFilePath()), 11.0f);
    }
    Files::SetFaultInjector(nullptr);
    Model().SetPopulation(15.0f);
    ASSERT_TRUE(GameModelStorage::Save(Model()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(stray)));
    EXPECT_EQ(PopulationIn(save), 15.0f);
    EXPECT_EQ(PopulationIn(GameModelStorage::BackupFilePath()), 11.0f);
}

}  // namespace
}  // namespace Tarvic::Testing
