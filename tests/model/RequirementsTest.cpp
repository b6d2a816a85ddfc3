// Requirement checks and the resource stock.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/model/ModelTestFixture.h"

namespace Tarvic::Testing {
namespace {

class RequirementsTest : public ModelTest {
protected:
    void SetUp() override {
        // GoogleTest calls only the most derived SetUp, so without this line the shared
        // preparation would be skipped.
        ModelTest::SetUp();
        NewWorld();
    }

    // Lists the entries without creating one. GetAmount would not do for this, because asking for
    // an amount adds the missing entry.
    std::vector<R> StockLabels() {
        std::vector<R> labels;
        for (const auto& item : Model().ResourceInventory().Inventory())
            labels.push_back(item->label);
        return labels;
    }

    // The refresh of a new world looks at the upgrades' wood, copper ore and
    // stone; flint, bones and skin are untouched.
    bool HasEntry(R label) {
        // The copy is kept in a variable so that both iterators below belong to the same vector.
        const auto labels = StockLabels();
        return std::ranges::find(labels, label) != labels.end();
    }
};

TEST_F(RequirementsTest, AnEmptyRecordIsAlwaysMet) {
    // With no technologies, buildings, resources or population set, there is nothing that could
    // fail.
    const Requirements none;
    EXPECT_TRUE(none.IsAllRequirementsMet());
    EXPECT_TRUE(none.IsNonResourceRequirementsMet());
}

// The checks run in the order technologies, buildings, resources, population and stop at the first
// failure. Looking at a resource creates its stock entry, so the presence of an entry shows how
// far a check got.
TEST_F(RequirementsTest, AnUnmetTechnologyStopsTheCheckBeforeTheStockIsLookedAt) {
    Requirements requirements;
    requirements.SetTechnologies({T::fire, T::houses});
    requirements.AddResource(R::bones, 10).AddResource(R::skin, 5);

    EXPECT_FALSE(requirements.IsAllRequirementsMet());
    EXPECT_FALSE(requirements.IsNonResourceRequirementsMet());
    EXPECT_FALSE(HasEntry(R::bones)) << "no stock entry behind an unmet technology";

    Force(T::fire, TechStatus::finished);
    EXPECT_FALSE(requirements.IsAllRequirementsMet());
    EXPECT_FALSE(HasEntry(R::bones));

    // Now the walk reaches the stock. Bones are looked at, 0 of 10 is too few, and the check ends
    // before skin.
    Force(T::houses, TechStatus::finished);
    EXPECT_FALSE(requirements.IsAllRequirementsMet());
    EXPECT_TRUE(HasEntry(R::bones));
    EXPECT_FALSE(HasEntry(R::skin)) << "the first unmet resource stops the walk too";
}

TEST_F(RequirementsTest, AnUnmetBuildingStopsTheCheckBeforeTheStock) {
    Requirements requirements;
    requirements.SetBuildings({B::fireplace});
    requirements.AddResource(R::flint, 1);
    EXPECT_FALSE(requirements.IsAllRequirementsMet());
    EXPECT_FALSE(HasEntry(R::flint));

    Force(B::fireplace, BuildingStatus::finished);
    // The check above stopped at the building, so flint had no entry until this call created it.
    Model().ResourceInventory().AddResource(R::flint, 1);
    EXPECT_TRUE(requirements.IsAllRequirementsMet());
}

TEST_F(RequirementsTest, OnlyFinishedRecordsCount) {
    Requirements requirements;
    requirements.SetTechnologies({T::fire});
    requirements.SetBuildings({B::bonfire});
    for (const auto status : {TechStatus::inactive, TechStatus::active, TechStatus::inProgress}) {
        Force(T::fire, status);
        EXPECT_FALSE(requirements.IsRequirementMet(T::fire));
    }
    Force(T::fire, TechStatus::finished);
    EXPECT_TRUE(requirements.IsRequirementMet(T::fire));
    // The technology alone is not enough; the bonfire still has to be finished.
    EXPECT_FALSE(requirements.IsAllRequirementsMet());

    Force(B::bonfire, BuildingStatus::inProgress);
    EXPECT_FALSE(requirements.IsRequirementMet(B::bonfire));
    Force(B::bonfire, BuildingStatus::finished);
    EXPECT_TRUE(requirements.IsAllRequirementsMet());
}

TEST_F(RequirementsTest, ChecksLookAtTheModelOfTheRepository) {
    Requirements requirements;
    requirements.SetTechnologies({T::fire});
    Force(T::fire, TechStatus::finished);
    EXPECT_TRUE(requirements.IsAllRequirementsMet());

    // The requirements hold labels, not pointers to records, so the same object gives a new answer
    // once another model is in place. The old model stays alive in this variable until the test
    // ends.
    auto previous = std::move(Core::GlobalRepository::GameModel);
    Core::GlobalRepository::GameModel = std::make_unique<GameModel>();
    NewWorld();
    EXPECT_FALSE(requirements.IsAllRequirementsMet());
}

// The population is cut to whole people before it is compared: 9.999 counts as 9 and misses 10,
// while 50.7 counts as 50 and meets 50. A requirement of 0 skips the comparison, since otherwise
// -3 would fail against 0.
TEST_F(RequirementsTest, PopulationIsRoundedDownAndZeroMeansNone) {
    struct Case {
        int required;
        float population;
        bool met;
    };
    const Case cases[] = {
        {10, 9.5f, false},   {10, 10.0f, true}, {10, 9.999f, false}, {100, 99.99f, false},
        {100, 100.0f, true}, {50, 50.7f, true}, {0, 0.0f, true},     {0, 1.0f, true},
        {0, -3.0f, true},    {1, 0.5f, false},
    };
    for (const Case& c : cases) {
        Requirements requirements;
        requirements.SetPopulation(c.required);
        Model().SetPopulation(c.population);
        EXPECT_EQ(requirements.IsPopulationRequirementMet(), c.met)
            << c.required << " needed, " << c.population << " living";
        // Population is the only condition in this record, so the combined checks have to agree
        // with the single one.
        EXPECT_EQ(requirements.IsAllRequirementsMet(), c.met);
        EXPECT_EQ(requirements.IsNonResourceRequirementsMet(), c.met);
    }
}

TEST_F(RequirementsTest, PopulationIsCheckedLastAfterTheStock) {
    Requirements requirements;
    requirements.AddResource(R::bones, 1);
    // Both conditions are unmet, so the result alone does not tell which one stopped the check.
    // The bones entry shows that the stock was looked at before the population.
    requirements.SetPopulation(500);
    EXPECT_FALSE(requirements.IsAllRequirementsMet());
    EXPECT_TRUE(HasEntry(R::bones));
    // The non-resource check does not touch the stock at all.
    Requirements other;
    other.AddResource(R::skin, 1);
    EXPECT_TRUE(other.IsNonResourceRequirementsMet());
    EXPECT_FALSE(HasEntry(R::skin));
}

// Entries for the same resource are not added up. Each 100 is compared with the whole stock of
// 150, so the check passes although 200 are asked for in total. Taking them gives 150 to 50, and
// then 50 to 0 by clamping.
TEST_F(RequirementsTest, DuplicateResourceEntriesAreCheckedAndTakenOneByOne) {
    Requirements requirements;
    requirements.AddResource(R::wood, 100).AddResource(R::wood, 100);
    ASSERT_EQ(requirements.Resources().size(), 2u);
    Model().ResourceInventory().AddResource(R::wood, 150);
    EXPECT_TRUE(requirements.IsAllRequirementsMet());

    auto& hut = BuildingOf(B::hut);
    auto twice = std::make_unique<Requirements>();
    twice->AddResource(R::wood, 100).AddResource(R::wood, 100);
    hut.SetRequirements(std::move(twice));

    // Armed before each subtraction, so that each answer is about that one call.
    ArmRefreshProbe();
    Model().ResourceInventory().SubstractResource(R::wood, 100);
    EXPECT_EQ(Stock(R::wood), 50);
    EXPECT_TRUE(RefreshProbeFired());

    ArmRefreshProbe();
    Model().ResourceInventory().SubstractResource(R::wood, 100);
    EXPECT_EQ(Stock(R::wood), 0);
    EXPECT_FALSE(RefreshProbeFired()) << "a clamped subtraction runs no refresh";

    Model().ResourceInventory().AddResource(R::wood, 150);
    // The hut walks its own two entries with the same arithmetic as above, 150 to 50 to 0, and
    // does not end at -50.
    hut.SubstractResources();
    EXPECT_EQ(Stock(R::wood), 0);
}

TEST_F(RequirementsTest, StockEntriesAppearOnFirstTouchInThatOrder) {
    // A bare model is used because the refresh of a new world has already created some entries.
    // The stock reference is taken after the swap, as one taken earlier would point into the
    // destroyed model.
    Core::GlobalRepository::GameModel = std::make_unique<GameModel>();
    auto& stock = Model().ResourceInventory();
    // Reading, adding and subtracting each create a missing entry. Later reads find the existing
    // one, so no label appears twice.
    EXPECT_EQ(stock.GetAmount(R::copperOre), 0);
    EXPECT_EQ(StockLabels(), std::vector<R>{R::copperOre});
    stock.AddResource(R::skin, 5);
    stock.SubstractResource(R::flint, 3);
    EXPECT_EQ(stock.GetAmount(R::copperOre), 0);
    EXPECT_EQ(stock.GetAmount(R::skin), 5);
    EXPECT_EQ(StockLabels(), (std::vector<R>{R::copperOre, R::skin, R::flint}));
}

// A refresh depends on the stock covering the amount, not on the stock changing. 5 minus 0 changes
// nothing and still refreshes, while 69 minus 70 empties the stock without a refresh.
TEST_F(RequirementsTest, SubtractingRefreshesOnlyWhenTheStockCoversIt) {
    struct Case {
        int held;
        int taken;
        int left;
        bool refreshed;
    };
    const Case cases[] = {
        {70, 70, 0, true}, {69, 70, 0, false}, {100, 70, 30, true},
        {0, 1, 0, false},  {5, 0, 5, true},
    };
    for (const Case& c : cases) {
        auto& stock = Model().ResourceInventory();
        // Asking for one more than is held clamps to 0 whatever the previous case left; after the
        // third case 30 remain and 31 are taken.
        stock.SubstractResource(R::wood, stock.GetAmount(R::wood) + 1);  // back to 0
        stock.AddResource(R::wood, c.held);
        ArmRefreshProbe();
        stock.SubstractResource(R::wood, c.taken);
        EXPECT_EQ(Stock(R::wood), c.left) << c.held << " - " << c.taken;
        EXPECT_EQ(RefreshProbeFired(), c.refreshed) << c.held << " - " << c.taken;
    }
}

// The amounts build on each other from an empty stone stock: 0, then 25, then 25 - 40 = -15.
// Adding does not clamp at zero as subtracting does.
TEST_F(RequirementsTest, AddingAlwaysRefreshesEvenNothingOrANegativeAmount) {
    auto& stock = Model().ResourceInventory();
    for (const int amount : {0, 25, -40}) {
        ArmRefreshProbe();
        stock.AddResource(R::stone, amount);
        EXPECT_TRUE(RefreshProbeFired()) << amount;
    }
    EXPECT_EQ(Stock(R::stone), -15) << "a negative amount is not refused";
}

TEST_F(RequirementsTest, HugeAmountsSaturateInsteadOfWrapping) {
    auto& stock = Model().ResourceInventory();
    stock.AddResource(R::bones, std::numeric_limits<int>::max());
    stock.AddResource(R::bones, 10);
    EXPECT_EQ(Stock(R::bones), std::numeric_limits<int>::max());
    // The lowest int has no positive counterpart, so negating it to turn the subtraction into an
    // addition would overflow. The stock has to stay at the maximum.
    stock.SubstractResource(R::bones, std::numeric_limits<int>::min());
    EXPECT_EQ(Stock(R::bones), std::numeric_limits<int>::max());
}

TEST_F(RequirementsTest, AMissingModelOrRecordIsNotMetAndLogged) {
    Requirements requirements;
    requirements.SetTechnologies({T::fire});
    // The model exists but has no record for fire, which counts as unmet and leaves an error line.
    // Further down there is no model at all, and the check still has to answer false.
    Core::GlobalRepository::GameModel = std::make_unique<GameModel>();  // no records
    EXPECT_FALSE(requirements.IsAllRequirementsMet());
    EXPECT_FALSE(ErrorLines().empty());

    Core::GlobalRepository::GameModel.reset();
    EXPECT_FALSE(requirements.IsAllRequirementsMet());
}

}  // namespace
}  // namespace Tarvic::Testing
