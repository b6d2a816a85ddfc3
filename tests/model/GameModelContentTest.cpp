// The starting world, record by record, against the design tables, and the
// migration step that brings it (and old files) to version 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/Labels.h"
#include "tests/model/ModelTestFixture.h"

namespace Tarvic::Testing {
namespace {

using Core::Model::Labels;

// Turns the records of a new world into one line of text each and compares the whole list with a
// table, so that a missing, extra, moved or changed record shows up as a readable difference. The
// Join overloads write the lists inside a record, with "-" for an empty one, and the overload for
// requirements puts the others together. The last tests leave the tables and run the migration: on
// a new world, on one already migrated, and on a model with old data and no records.
template <typename Enum>
std::string Join(const std::vector<Enum>& labels) {
    std::string text;
    for (const Enum label : labels)
        text += (text.empty() ? "" : ",") + std::string(Labels::Name(label));
    return text.empty() ? "-" : text;
}

// Gives "productivity 15,foodIncome 10" for the mill. The template above would match this vector
// as well; a plain function is preferred when both fit equally.
std::string Join(const std::vector<std::unique_ptr<Core::Model::Effect>>& effects) {
    std::string text;
    for (const auto& effect : effects) {
        text += (text.empty() ? "" : ",") + std::string(Labels::Name(effect->type)) + " " +
                std::to_string(effect->amount);
    }
    return text.empty() ? "-" : text;
}

// Gives "wood 200,skin 100" for the herbalist, in the order the requirements were added, so the
// tables pin that order too.
std::string Join(
    const std::vector<std::unique_ptr<Core::Model::ResourceInventory::ResourceInventoryItem>>&
        items) {
    std::string text;
    for (const auto& item : items) {
        text += (text.empty() ? "" : ",") + std::string(Labels::Name(item->label)) + " " +
                std::to_string(item->amount);
    }
    return text.empty() ? "-" : text;
}

// Writes technologies, buildings, resources and population in this fixed order. Needing nothing
// gives "- | - | - | 0", as the population is a number and has no "-". It has to come after the
// overloads it calls.
std::string Join(const Core::Model::Requirements& requirements) {
    return Join(requirements.Technologies()) + " | " + Join(requirements.Buildings()) + " | " +
           Join(requirements.Resources()) + " | " + std::to_string(requirements.Population());
}

// Shortens a float for the tables. std::to_string writes six decimals, so 15 comes as "15.000000";
// dropping the zeros leaves "15." and the bare point goes next. Zeros before the point are kept,
// since the search stops at the point: 10 gives "10".
std::string FloatText(float value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// What a failing table asks of whoever changed the content on purpose.
constexpr const char* SavesHoldTheContent =
    "The starting content changed. Saves hold the content (a save written before the change "
    "keeps the old records), so a change here needs a new model version: raise "
    "GameModel::CurrentVersion, add an upgrade step (GameModel::Upgrade<N>, called from "
    "MakeModelUpgrades) that brings an older save's records to the new content, then write "
    "the new rows into this table.";

// Only creates the world. The tests read it as it comes, before any status is forced or stock
// added.
class GameModelContentTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        NewWorld();
    }
};

TEST_F(GameModelContentTest, WorldValues) {
    EXPECT_EQ(Model().Version(), 1) << SavesHoldTheContent;
    EXPECT_FLOAT_EQ(Model().BasicFoodIncome(), 5.0f);
    EXPECT_EQ(Model().BasicPopulationLimit(), 50);
    EXPECT_FLOAT_EQ(Model().Population(), 1.0f);
    EXPECT_EQ(GetStored<int>(Model(), "population"), 1);
    EXPECT_TRUE(Model().ActiveEvents().empty());
    std::vector<std::string> resources;
    for (const auto& resource : Model().GetResources())
        resources.emplace_back(Labels::Name(resource->Label()));
    EXPECT_EQ(resources,
              (std::vector<std::string>{"wood", "stone", "flint", "copperOre", "bones", "skin"}));
}

TEST_F(GameModelContentTest, Technologies) {
    // label category points | technologies | buildings | resources | population | effects
    const std::vector<std::string> expected{
        "gathering science 10: - | - | - | 0 => foodIncome 5",
        "fire science 15: gathering | - | - | 0 => productivity 15",
        "stoneWorking engineering 15: gathering | - | - | 0 => -",
        "tribe social 30: fire | - | - | 10 => -",
        "flintInstruments engineering 30: stoneWorking | - | - | 0 => -",
        "wheel engineering 30: flintInstruments | - | - | 0 => -",
        "spearHunt science 60: flintInstruments | - | - | 0 => foodIncome 7",
        "religion social 90: fire | - | - | 0 => populationLimit 25",
        "cooking social 60: - | fireplace | - | 0 => populationLimit 25",
        "houses science 60: spearHunt | - | - | 30 => -",
        "clothes engineering 60: spearHunt | - | - | 0 => productivity 10",
        "bow science 60: spearHunt | - | - | 0 => productivity 10",
        "boats engineering 60: spearHunt | - | - | 0 => -",
        "oreGathering science 90: houses | - | - | 0 => -",
        "livestock social 90: houses | - | - | 0 => foodIncome 10",
        "furnace engineering 90: - | fireplace | - | 0 => -",
        "millstones engineering 90: cooking | - | - | 0 => -",
        "ceramics science 120: furnace | - | - | 0 => -",
        "copper science 120: furnace,oreGathering | - | - | 40 => -",
        "carts engineering 120: wheel,livestock | - | - | 0 => -",
        "jewelry social 200: copper | - | - | 0 => populationLimit 10",
        "agriculture science 200: ceramics | mill | - | 50 => foodIncome 10",
        "mine engineering 250: copper | - | - | 0 => -",
        "copperInstruments science 250: copper | - | - | 0 => productivity 15",
        "cloth science 450: agriculture | - | - | 0 => populationLimit 10",
        "village social 1000: agriculture | walls | - | 0 => populationLimit 25",
        "bronze science 900: mine | - | - | 0 => -",
        "bronzeInstruments engineering 1800: bronze | - | - | 0 => productivity 15",
        "trade social 1000: boats,carts | - | - | 0 => -",
        "plow engineering 1000: agriculture,bronze | - | - | 0 => productivity 10",
    };
    std::vector<std::string> actual;
    for (const auto& tech : Model().GetTechnologies()) {
        actual.push_back(std::string(Labels::Name(tech->Label())) + " " +
                         std::string(Labels::Name(tech->Category())) + " " +
                         std::to_string(tech->ResearchPoints()) + ": " +
                         Join(tech->Requirements()) + " => " + Join(tech->ResultEffects()));
        EXPECT_FLOAT_EQ(tech->GeneratedSearchPoints(), 0.0f);
        EXPECT_EQ(GetStored<B>(*tech, "openedBuilding"), B::bonfire);
    }
    EXPECT_EQ(actual, expected) << SavesHoldTheContent;
}

TEST_F(GameModelContentTest, BuildingsAndUpgrades) {
    const std::vector<std::string> expected{
        "bonfire 10: fire | - | wood 70 | 0 => foodIncome 2",
        "  2 10: - | - | wood 70 | 0 => foodIncome 3",
        "  3 15: - | - | wood 100 | 0 => foodIncome 4",
        "  4 15: - | - | wood 150 | 0 => foodIncome 5",
        "  5 15: - | - | wood 200 | 0 => foodIncome 7",
        "fireplace 30: fire,stoneWorking | - | wood 200 | 0 => -",
        "herbalist 60: tribe | - | wood 200,skin 100 | 0 => researchSpeed 15",
        "mainFireplace 60: - | herbalist,fireplace | flint 200 | 0 => populationLimit 10",
        "altar 60: religion | - | flint 200,bones 200 | 0 => productivity 15",
        "hut 90: houses | - | wood 250 | 0 => -",
        "furnace 90: furnace | - | stone 250,wood 300 | 0 => -",
        "yard 90: livestock | - | bones 300,wood 350 | 0 => -",
        "walls 300: agriculture | mainFireplace | stone 500 | 100 => -",
        "barn 120: agriculture | - | wood 500,copperOre 200 | 0 => foodIncome 20",
        "  2 150: - | - | stone 200,copperOre 200 | 0 => foodIncome 15",
        "  3 160: - | - | stone 300,copperOre 300 | 0 => foodIncome 15",
        "  4 170: - | - | stone 350,copperOre 350 | 0 => foodIncome 15",
        "  5 180: - | - | stone 500,copperOre 450 | 0 => foodIncome 15",
        "mine 120: mine | - | copperOre 250,flint 500 | 70 => -",
        "mill 120: millstones | - | wood 500,copperOre 200 | 0 => productivity 15,foodIncome 10",
        "  2 120: - | - | wood 200,copperOre 200 | 0 => foodIncome 10",
        "  3 150: - | - | wood 300,copperOre 250 | 0 => foodIncome 10",
        "  4 160: - | - | wood 350,copperOre 300 | 0 => foodIncome 10",
        "  5 170: - | - | wood 400,copperOre 350 | 0 => foodIncome 10",
    };
    std::vector<std::string> actual;
    for (const auto& building : Model().GetBuildings()) {
        actual.push_back(std::string(Labels::Name(building->Label())) + " " +
                         std::to_string(building->BuildingPoints()) + ": " +
                         Join(building->Requirements()) + " => " + Join(building->ResultEffects()));
        EXPECT_FLOAT_EQ(building->GeneratedBuildingPoints(), 0.0f);
        for (const auto& upgrade : building->Upgrades()) {
            EXPECT_EQ(upgrade->Building, building.get());
            actual.push_back("  " + std::to_string(upgrade->Level()) + " " +
                             FloatText(upgrade->BuildingPoints()) + ": " +
                             Join(upgrade->Requirements()) + " => " +
                             Join(upgrade->ResultEffects()));
            EXPECT_FLOAT_EQ(upgrade->GeneratedPoints(), 0.0f);
        }
    }
    EXPECT_EQ(actual, expected) << SavesHoldTheContent;
}

TEST_F(GameModelContentTest, Activities) {
    const std::vector<std::string> expected{
        "forestGathering 15: gathering | - | - | 0 => wood 100",
        "stoneGathering 15: stoneWorking | - | - | 0 => stone 100,flint 100,"
        "copperOre 50 inactive (oreGathering | - | - | 0)",
        "hunting 15: spearHunt | - | - | 0 => bones 100,skin 50",
        "livestock 15: livestock | yard | - | 0 => skin 100,bones 150",
        "mining 15: - | mine | - | 0 => stone 100,copperOre 20,flint 70",
        "agriculture 15: agriculture | - | - | 0 => wood 150",
    };
    std::vector<std::string> actual;
    for (const auto& activity : Model().GetActivities()) {
        std::string bucket;
        for (const auto& item : activity->Bucket()) {
            bucket += (bucket.empty() ? "" : ",") + std::string(Labels::Name(item->resource)) +
                      " " + std::to_string(item->amount);
            if (item->status == BucketItem::BucketItemStatus::inactive)
                bucket += " inactive (" + Join(*item->requirements) + ")";
            else
                EXPECT_EQ(Join(*item->requirements), "- | - | - | 0");
        }
        actual.push_back(std::string(Labels::Name(activity->Label())) + " " +
                         std::to_string(static_cast<int>(activity->ProcessPointsTotal())) + ": " +
                         Join(activity->Requirements()) + " => " + bucket);
        EXPECT_FLOAT_EQ(activity->ProcessPointsTotal(), 15.0f);
        EXPECT_TRUE(activity->GetLoot().empty());
    }
    EXPECT_EQ(actual, expected) << SavesHoldTheContent;
}

// Gathering is the one technology without requirements. Every other technology, building, upgrade
// and activity needs something a new world doesn't have.
TEST_F(GameModelContentTest, OnlyGatheringStartsActive) {
    for (const auto& tech : Model().GetTechnologies()) {
        EXPECT_EQ(tech->Status(),
                  tech->Label() == T::gathering ? TechStatus::active : TechStatus::inactive)
            << Labels::Name(tech->Label());
    }
    for (const auto& building : Model().GetBuildings()) {
        EXPECT_EQ(building->Status(), BuildingStatus::inactive) << Labels::Name(building->Label());
        for (const auto& upgrade : building->Upgrades())
            EXPECT_EQ(upgrade->Status(), BuildingStatus::inactive);
    }
    for (const auto& activity : Model().GetActivities())
        EXPECT_EQ(activity->Status(), ActivityStatus::inactive);
}

// Goes through technologies, buildings and activities in that order and collects each that names
// the agriculture technology. The last entry is the activity that shares its label.
TEST_F(GameModelContentTest, AgricultureIsRequiredWhereTheDesignSaysSo) {
    std::vector<std::string> requiring;
    for (const auto& tech : Model().GetTechnologies()) {
        if (std::ranges::count(tech->Requirements().Technologies(), T::agriculture) > 0)
            requiring.push_back("tech " + std::string(Labels::Name(tech->Label())));
    }
    for (const auto& building : Model().GetBuildings()) {
        if (std::ranges::count(building->Requirements().Technologies(), T::agriculture) > 0)
            requiring.push_back("building " + std::string(Labels::Name(building->Label())));
    }
    for (const auto& activity : Model().GetActivities()) {
        if (std::ranges::count(activity->Requirements().Technologies(), T::agriculture) > 0)
            requiring.push_back("activity " + std::string(Labels::Name(activity->Label())));
    }
    EXPECT_EQ(requiring,
              (std::vector<std::string>{"tech cloth", "tech village", "tech plow", "building walls",
                                        "building barn", "activity agriculture"}));
}

TEST_F(GameModelContentTest, CreatingTheWorldMigratesItOnceAndLogsTheSteps) {
    // Starts from a bare model, so that the creation and migration that follow can be watched from
    // their first log line.
    Core::GlobalRepository::GameModel = std::make_unique<GameModel>();
    int populationWrites = 0;
    // The event belongs to the class, not to one model, so a handler set now also hears the world
    // that NewWorld sets up.
    GameModel::PopulationChanged.Subscribe([&](const void*, const auto&) { ++populationWrites; });
    ClearLog();
    NewWorld();
    const auto lines = LogTexts();
    const std::vector<std::string> steps{"version:0", "upgrading model upgrade1 food and pops",
                                         "population:1", "Population:1"};
    // Makes sure that four lines exist before the range of four is taken. Later lines aren't
    // compared.
    ASSERT_GE(lines.size(), steps.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), steps);
    EXPECT_EQ(populationWrites, 2) << "CreateModel and Upgrade1 both write through the property";
    EXPECT_TRUE(ErrorLines().empty());

    ClearLog();
    // A second run finds version 1 and must add nothing. Repeating the step would append effects
    // and upgrades again: the bonfire would have 8 upgrades instead of 4.
    Model().MakeModelUpgrades();
    EXPECT_EQ(LogTexts().front(), "version:1");
    EXPECT_EQ(BuildingOf(B::bonfire).Upgrades().size(), 4u);
    EXPECT_EQ(BuildingOf(B::bonfire).ResultEffects().size(), 1u);
    EXPECT_EQ(TechOf(T::gathering).ResultEffects().size(), 1u);
}

TEST_F(GameModelContentTest, AnOldModelCarriesItsWholeNumberPopulationOver) {
    // A version-0 model as an old file gives it: whole-number population,
    // no float population, and here no records at all.
    Core::GlobalRepository::GameModel = std::make_unique<GameModel>();
    // Writes the stored field directly, as loading an old file would, without going through the
    // population property and its event.
    SetStored(Model(), "population", 37);
    Model().MakeModelUpgrades();
    EXPECT_EQ(Model().Version(), 1);
    EXPECT_FLOAT_EQ(Model().Population(), 37.0f);
    // The base food income is set by the step itself and doesn't depend on any record being there.
    EXPECT_FLOAT_EQ(Model().BasicFoodIncome(), 5.0f);
    // Exactly one such line: the carried-over population is written once.
    EXPECT_TRUE(std::ranges::count(LogTexts(), std::string("Population:37")) == 1);
    // Every label it looks for is missing: logged, nothing breaks.
    EXPECT_EQ(ErrorLines().size(), 4u + 3u + 6u);
}

}  // namespace
}  // namespace Tarvic::Testing
