// Which model operations write the save file, and which do not.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/GameModelStorage.h"
#include "tests/model/ModelTestFixture.h"

namespace Tarvic::Testing {
namespace {

class ModelSavesTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        NewWorld();
    }

    std::filesystem::path SaveFile() const { return DataDir() / "game_model.dat"; }

    // Deletes the file so that finding it later proves a new write. The error code overload keeps
    // an already missing file from throwing.
    void ForgetSave() {
        std::error_code ignored;
        std::filesystem::remove(SaveFile(), ignored);
        ASSERT_FALSE(std::filesystem::exists(SaveFile()));
    }

    bool Saved() const { return std::filesystem::exists(SaveFile()); }
};

TEST_F(ModelSavesTest, ANewWorldIsOnDiskAtVersionOneAsSoonAsItIsBuilt) {
    ASSERT_TRUE(Saved());
    // Reading the file back into a separate model checks its content as well, not just that it
    // exists.
    const auto loaded = Core::Model::GameModelStorage::Load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Version(), 1);
    EXPECT_EQ(loaded->GetTechnologies().size(), 30u);
}

TEST_F(ModelSavesTest, EveryRefreshSavesEvenWhenNothingChanged) {
    ForgetSave();
    // The new world has no pending status changes, so the save must come from the refresh itself.
    Model().UpdateStatuses();
    EXPECT_TRUE(Saved());
}

TEST_F(ModelSavesTest, StockChangesSaveThroughTheirRefreshUnlessClamped) {
    ForgetSave();
    // Adding zero leaves the stock as it was but still refreshes, and therefore saves.
    Model().ResourceInventory().AddResource(R::wood, 0);
    EXPECT_TRUE(Saved());

    ForgetSave();
    Model().ResourceInventory().SubstractResource(R::wood, 1);
    EXPECT_FALSE(Saved()) << "a clamped subtraction neither refreshes nor saves";

    // The addition saves too, so the file is removed after it. Taking 5 from a stock of 5 lands
    // exactly on zero, which does not count as clamped.
    Model().ResourceInventory().AddResource(R::wood, 5);
    ForgetSave();
    Model().ResourceInventory().SubstractResource(R::wood, 5);
    EXPECT_TRUE(Saved());
}

TEST_F(ModelSavesTest, EventsSaveWhenAddedAndWhenClearedButNotWhenNothingExpires) {
    EventsPool pool;
    pool.Init();
    const auto eclipse = pool.GetEventByLabel(EffectEvent::EventLabel::eclipse);
    eclipse->StartEvent();
    ForgetSave();
    Model().AddEvent(eclipse);
    EXPECT_TRUE(Saved());

    ForgetSave();
    // The clock has not moved since the event started, so there is nothing to remove and no reason
    // to save.
    Model().ClearExpiredEvents();
    EXPECT_FALSE(Saved());

    Clock().Advance(Platform::TimeSpan::FromSeconds(600));
    Model().ClearExpiredEvents();
    EXPECT_TRUE(Saved());
}

TEST_F(ModelSavesTest, StartingAndFinishingDoNotSaveByThemselves) {
    ForgetSave();
    TechOf(T::gathering).StartResearch();
    TechOf(T::gathering).FinishResearch();
    // Puts the building in progress directly, so that FinishBuilding() can run without a start
    // operation or a refresh before it.
    Force(B::herbalist, BuildingStatus::inProgress);
    BuildingOf(B::herbalist).FinishBuilding();
    EXPECT_FALSE(Saved());
}

}  // namespace
}  // namespace Tarvic::Testing
