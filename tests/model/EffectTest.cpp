// Modifier sums over what holds, the population limit, the food income and
// the text of an effect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Labels.h"
#include "tests/model/ModelTestFixture.h"

namespace Tarvic::Testing {
namespace {

// Checks the figures the model derives from effects: productivity, research speed, population
// limit and food income, along with the text that describes an effect. The model adds to a base
// value whatever is finished or, for events, still listed. Tests therefore force statuses one at a
// time and follow the sum, and a later step relies on what earlier ones left finished.
class EffectTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        NewWorld();
    }

    // No upgrade in the starting content carries a populationLimit effect, so the limit test has
    // to make its own.
    static std::unique_ptr<BuildingUpgrade> LimitUpgrade(int level, int amount) {
        auto upgrade = std::make_unique<BuildingUpgrade>();
        upgrade->SetLevel(level);
        auto effect = std::make_unique<Effect>();
        effect->type = E::populationLimit;
        effect->amount = amount;
        upgrade->ResultEffects().push_back(std::move(effect));
        return upgrade;
    }
};

// Productivity and research speed start from 0, the limit from 50 and the food income from 5. The
// sums in the other tests build on these.
TEST_F(EffectTest, WithNothingFinishedEveryModifierIsItsBase) {
    EXPECT_EQ(Model().ProductivityModificator(), 0);
    EXPECT_EQ(Model().ResearchSpeedModificator(), 0);
    EXPECT_EQ(Model().PopulationLimit(), 50);
    EXPECT_FLOAT_EQ(Model().GetFoodIncome(), 5.0f);
}

TEST_F(EffectTest, SumsRunOverFinishedTechnologiesBuildingsAndEvents) {
    Force(T::fire, TechStatus::finished);  // productivity 15
    // 15 - 20 = -5: the sum may fall below zero and isn't cut off there.
    AddProductivity(-20);
    EXPECT_EQ(Model().ProductivityModificator(), -5);

    // Anything not finished counts nowhere.
    Force(T::clothes, TechStatus::inProgress);
    // Clothes would give 10 and the altar 15. If either counted before being finished, the sum
    // would rise above -5.
    Force(B::altar, BuildingStatus::active);
    EXPECT_EQ(Model().ProductivityModificator(), -5);

    Force(B::mill, BuildingStatus::finished);  // productivity 15
    // -5 + 15 = 10. The mill's foodIncome 10 doesn't enter this sum, as each modifier adds only
    // its own effect type.
    EXPECT_EQ(Model().ProductivityModificator(), 10);

    Force(B::herbalist, BuildingStatus::finished);
    EXPECT_EQ(Model().ResearchSpeedModificator(), 15);
}

// Base 5, then 5 + 2 + 3 from what is finished, makes 15. The mill's level 2 would bring 10 more,
// but an upgrade counts only along with its finished building.
TEST_F(EffectTest, FoodIncomeAddsFinishedFoodEffectsToTheBase) {
    Force(T::gathering, TechStatus::finished);                  // 5
    Force(B::bonfire, BuildingStatus::finished);                // 2
    Force(UpgradeOf(B::bonfire, 2), BuildingStatus::finished);  // 3
    Force(UpgradeOf(B::mill, 2), BuildingStatus::finished);     // mill not built: nothing
    EXPECT_FLOAT_EQ(Model().GetFoodIncome(), 15.0f);
}

TEST_F(EffectTest, ThePopulationLimitGrowsWithFinishedBuildingsTheirUpgradesAndTechnologies) {
    auto& mainFireplace = BuildingOf(B::mainFireplace);  // populationLimit 10
    mainFireplace.AddUpgrade(LimitUpgrade(2, 10));
    mainFireplace.AddUpgrade(LimitUpgrade(3, 10));

    Force(*mainFireplace.Upgrades()[0], BuildingStatus::finished);
    EXPECT_EQ(Model().PopulationLimit(), 50) << "an upgrade of an unbuilt building counts nowhere";
    // Taken back so that finishing the building shows its own 10 alone. Left finished, the upgrade
    // would start counting at the same moment and give 70 instead of 60.
    Force(*mainFireplace.Upgrades()[0], BuildingStatus::inactive);

    Force(B::mainFireplace, BuildingStatus::finished);
    EXPECT_EQ(Model().PopulationLimit(), 60);
    Force(*mainFireplace.Upgrades()[0], BuildingStatus::finished);
    EXPECT_EQ(Model().PopulationLimit(), 70);
    Force(*mainFireplace.Upgrades()[1], BuildingStatus::finished);
    EXPECT_EQ(Model().PopulationLimit(), 80);

    // populationLimit 25 each: only a finished discovery counts.
    for (const TechStatus notYet : {TechStatus::active, TechStatus::inProgress}) {
        // Religion is already active or in progress here, and its 25 must still be left out of the
        // 80.
        Force(T::religion, notYet);
        EXPECT_EQ(Model().PopulationLimit(), 80) << Core::Model::Labels::Name(notYet);
    }
    Force(T::religion, TechStatus::finished);
    EXPECT_EQ(Model().PopulationLimit(), 105);
    Force(T::cooking, TechStatus::finished);
    EXPECT_EQ(Model().PopulationLimit(), 130);

    // Events never count, whatever they carry.
    auto event = MakeEvent(EffectEvent::EventType::timed, E::populationLimit, 40, 600);
    event->StartEvent();
    Model().AddEvent(event);
    EXPECT_EQ(Model().PopulationLimit(), 130);
}

TEST_F(EffectTest, TheStartingContentRaisesTheLimitTo130BeforeTheVillageAnd155After) {
    // Every record of the content finished, the village last: the limit and
    // the food income a settled tribe ends with.
    for (const auto& tech : Model().GetTechnologies()) {
        // The village is held back so that its 25 shows as a separate step.
        if (tech->Label() != T::village)
            Force(tech->Label(), TechStatus::finished);
    }
    for (const auto& building : Model().GetBuildings()) {
        Force(building->Label(), BuildingStatus::finished);
        for (const auto& upgrade : building->Upgrades())
            Force(*upgrade, BuildingStatus::finished);
    }
    // Base 50, mainFireplace 10, religion 25, cooking 25, jewelry 10 and cloth 10.
    EXPECT_EQ(Model().PopulationLimit(), 130);
    Force(T::village, TechStatus::finished);
    EXPECT_EQ(Model().PopulationLimit(), 155);
    // Food for 188: the limit is what stops growth, short of a third trip.
    EXPECT_FLOAT_EQ(Model().GetFoodIncome(), 188.0f);
    // Ties the content to the two thresholds: the final limit must reach the first and stay below
    // the second. New content that raises the limit can break this.
    EXPECT_LT(Model().PopulationLimit(), Core::GlobalRepository::SecondPopulationTreshold);
    EXPECT_GE(Model().PopulationLimit(), Core::GlobalRepository::FirstPopulationTreshold);
}

TEST_F(EffectTest, EventsCountUntilClearedAndTwiceWhenListedTwice) {
    auto event = MakeEvent(EffectEvent::EventType::timed, E::productivity, 15, 600);
    event->StartEvent();
    Model().AddEvent(event);
    // The model doesn't look for duplicates: the same object is listed twice and its 15 counts as
    // 30.
    Model().AddEvent(event);
    EXPECT_EQ(Model().ProductivityModificator(), 30);

    Clock().Advance(Platform::TimeSpan::FromSeconds(601));
    EXPECT_TRUE(event->IsFinished());
    EXPECT_EQ(Model().ProductivityModificator(), 30) << "expired but still listed";
    // One pass removes both listings, so the sum falls from 30 to 0, not to 15.
    Model().ClearExpiredEvents();
    EXPECT_EQ(Model().ProductivityModificator(), 0);
}

// A positive amount gets a plus, a negative one brings its own minus, and 0 has neither. Every
// {amount} in a text is filled in, a text without one stays as it is, and an effect with no text,
// here populationLimit, reads "--".
TEST_F(EffectTest, DescriptionsCarryASignOnlyForPositiveAmounts) {
    UseTexts({{"effect_foodIncome_description", "Food {amount}, again {amount}."},
              {"effect_productivity_description", "Productivity {amount}%"},
              {"effect_researchSpeed_description", "Faster research"}});
    struct Case {
        E type;
        int amount;
        std::string text;
    };
    const Case cases[] = {
        {E::foodIncome, 5, "Food +5, again +5."},
        {E::foodIncome, 1, "Food +1, again +1."},
        {E::foodIncome, 0, "Food 0, again 0."},
        {E::productivity, -10, "Productivity -10%"},
        {E::productivity, 15, "Productivity +15%"},
        {E::researchSpeed, 15, "Faster research"},
        {E::populationLimit, 25, "--"},
    };
    for (const Case& c : cases) {
        Effect effect;
        effect.type = c.type;
        effect.amount = c.amount;
        EXPECT_EQ(effect.Description(), c.text);
    }
}

TEST_F(EffectTest, AnAmountTextThatLooksLikeThePlaceholderIsNotReplacedAgain) {
    // Two placeholders with nothing between them: the search has to go on right behind the text it
    // put in, so that the second is filled too.
    UseTexts({{"effect_population_description", "{amount}{amount}"}});
    Effect effect;
    effect.type = E::population;
    effect.amount = -3;
    EXPECT_EQ(effect.Description(), "-3-3");
}

}  // namespace
}  // namespace Tarvic::Testing
