// Saves written by the game (the fuzzers' seeds in fuzz/seeds) keep loading,
// and saving what was loaded is stable: a second round gives the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "platform/Files.h"
#include "tests/model/ModelTestFixture.h"

namespace Tarvic::Testing {
namespace {

namespace fs = std::filesystem;
using Core::Model::GameModelStorage;

TEST(GameModelStorageSeed, SavesOfTheGameLoadAndSaveStably) {
    int saves = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(TARVIC_SOURCE_DIR) / "fuzz" / "seeds")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("node-", 0) == 0)
            continue;
        SCOPED_TRACE(name);
        ++saves;
        std::string error;
        const auto first = GameModelStorage::ReadFile(entry.path(), &error);
        ASSERT_NE(first, nullptr) << error;
        EXPECT_EQ(first->GetTechnologies().size(), 30u);
        EXPECT_EQ(first->GetBuildings().size(), 12u);
        const auto written = GameModelStorage::Serialize(*first);
        ASSERT_EQ(written.error, "");
        const auto second = GameModelStorage::Deserialize(written.bytes, &error);
        ASSERT_NE(second, nullptr) << error;
        EXPECT_EQ(GameModelStorage::Serialize(*second).bytes, written.bytes);
    }
    EXPECT_GE(saves, 4);
}

// A save written while only buildings raised the population limit: religion
// and cooking researched, the great hearth built. The limit is a sum over what
// is finished, so the same bytes now give 50 + 25 + 25 + 10 at once, and
// writing the loaded world back changes nothing on disk.
class OldLimitSaveTest : public ModelTest {};

TEST_F(OldLimitSaveTest, LoadsWithTheLimitOfItsDiscoveriesAndWritesTheSameBytes) {
    const fs::path file =
        fs::path(TARVIC_SOURCE_DIR) / "tests" / "model" / "data" / "old-limit-save.dat";
    std::string error;
    const auto loaded = GameModelStorage::ReadFile(file, &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->GetTechnologyByLabel(T::religion)->Status(), TechStatus::finished);
    EXPECT_EQ(loaded->GetTechnologyByLabel(T::cooking)->Status(), TechStatus::finished);
    EXPECT_EQ(loaded->GetBuildingByLabel(B::mainFireplace)->Status(), BuildingStatus::finished);
    EXPECT_EQ(loaded->PopulationLimit(), 110);

    const auto bytes = Platform::Files::ReadFile(file, 1 << 20);
    ASSERT_TRUE(bytes.has_value());
    // Saves now carry the moments they describe and the chronicle, which
    // this old file lacks.
    Platform::Serialization::WriteOptions asOld;
    asOld.omittedFields = {{"GameModel", "pointsProcessorLastTick"},
                           {"GameModel", "populationProcessorLastTick"},
                           {"GameModel", "pointsProcessorLatestCredited"},
                           {"GameModel", "populationProcessorLatestCredited"},
                           {"GameModel", "chronicle"}};
    EXPECT_EQ(GameModelStorage::Serialize(*loaded, asOld).bytes, *bytes);
}

}  // namespace
}  // namespace Tarvic::Testing
