// Construction values, the whole-number cost views, the label tables and the
// stored field lists, which the save file depends on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Labels.h"
#include "tests/model/ModelTestFixture.h"
#include "tests/model/StoredFieldTable.h"

namespace Tarvic::Testing {
namespace {

using Core::Model::Labels;

// Adds nothing to the shared fixture. The tests here build their own standalone records and do not
// call NewWorld.
class RecordsTest : public ModelTest {};

// The records are const, so every accessor used here has to be callable on a const record.
TEST_F(RecordsTest, NewRecordsStartAsDocumented) {
    const Activity activity;
    EXPECT_FLOAT_EQ(activity.ProcessPointsTotal(), 15.0f);
    EXPECT_EQ(activity.Status(), ActivityStatus::inactive);
    EXPECT_TRUE(activity.Bucket().empty());
    EXPECT_TRUE(activity.GetLoot().empty());

    const BucketItem item;
    EXPECT_EQ(item.status, BucketItem::BucketItemStatus::active);
    // Zero means active for a bucket item, while for the activity, tech and building statuses zero
    // means inactive. A zeroed status field therefore reads differently depending on the record.
    EXPECT_EQ(static_cast<int>(item.status), 0);
    // A fresh item already points at a requirements object, so an item without conditions is not
    // expressed by a null pointer.
    ASSERT_NE(item.requirements, nullptr);

    const Tech tech;
    EXPECT_EQ(tech.Status(), TechStatus::inactive);
    EXPECT_TRUE(tech.Requirements().Technologies().empty());
    // bonfire is value 0 of its enumeration, so this default cannot be told apart from a
    // technology that really opens the bonfire. The field is read by its stored name, and the
    // const_cast is used for reading only.
    EXPECT_EQ(GetStored<B>(const_cast<Tech&>(tech), "openedBuilding"), B::bonfire);
    EXPECT_EQ(GetStored<Platform::DateTime>(const_cast<Tech&>(tech), "researchStartTime"),
              Platform::DateTime::MinValue());

    const Building building;
    EXPECT_EQ(building.Status(), BuildingStatus::inactive);
    EXPECT_TRUE(building.Upgrades().empty());

    const BuildingUpgrade upgrade;
    EXPECT_EQ(upgrade.Status(), BuildingStatus::inactive);
    // An upgrade made on its own has no building behind it, so this pointer has to be set before
    // anything follows it.
    EXPECT_EQ(upgrade.Building, nullptr);

    const EffectEvent event;
    EXPECT_EQ(event.StartTime(), Platform::DateTime::MinValue());
    EXPECT_TRUE(event.Effects().empty());

    // A constructed model holds no technologies, stock entries or events. Filling it is a separate
    // step, which is why other tests call NewWorld.
    const GameModel model;
    EXPECT_EQ(model.Version(), 0);
    EXPECT_TRUE(model.GetTechnologies().empty());
    EXPECT_TRUE(model.ResourceInventory().Inventory().empty());
    EXPECT_TRUE(model.ActiveEvents().empty());
}

// The cost is stored as a float but read and written as an int. Reading drops the fraction without
// changing the stored value, while writing replaces it with a whole number.
TEST_F(RecordsTest, WholeNumberCostsCutTowardZeroAndStoreTheIntegerAsFloat) {
    struct Case {
        float stored;
        int read;
    };
    // The negative case separates cutting from rounding down: -2.7 reads as -2, where a floor
    // would give -3. 0.99 reads as 0, so rounding to the nearest number would fail as well.
    const Case cases[] = {{10.9f, 10}, {10.0f, 10}, {0.99f, 0}, {-2.7f, -2}, {1800.5f, 1800}};
    for (const Case& c : cases) {
        Tech tech;
        SetStored(tech, "researchPoints", c.stored);
        EXPECT_EQ(tech.ResearchPoints(), c.read) << c.stored;
        Building building;
        SetStored(building, "buildingPoints", c.stored);
        EXPECT_EQ(building.BuildingPoints(), c.read) << c.stored;
    }

    Tech tech;
    SetStored(tech, "researchPoints", 10.9f);
    // The getter already reads 10 before this call, because the stored value is 10.9. Only the raw
    // field shows that the setter wrote, so a setter that skipped equal values would leave 10.9
    // behind and fail below.
    tech.SetResearchPoints(10);
    EXPECT_EQ(tech.ResearchPoints(), 10);
    EXPECT_EQ(GetStored<float>(tech, "researchPoints"), 10.0f);

    Building building;
    building.SetBuildingPoints(120);
    EXPECT_EQ(GetStored<float>(building, "buildingPoints"), 120.0f);
}

// Converting a float outside the int range, or NaN, to int is undefined in C++, so the getter has
// to handle these values before the cast. Too large gives the int maximum, too small the minimum,
// and NaN gives 0.
TEST_F(RecordsTest, DamagedCostsSaturateInsteadOfOverflowing) {
    Tech tech;
    SetStored(tech, "researchPoints", 1e30f);
    EXPECT_EQ(tech.ResearchPoints(), std::numeric_limits<int>::max());
    SetStored(tech, "researchPoints", -1e30f);
    EXPECT_EQ(tech.ResearchPoints(), std::numeric_limits<int>::min());
    SetStored(tech, "researchPoints", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(tech.ResearchPoints(), 0);
}

// The names are text (keys, paths, analytics, the save file): exactly these,
// at exactly these values.
template <typename Enum>
void ExpectNames(const std::vector<std::string>& expected) {
    // Comparing the sizes first catches a name added at the end, which the loop over the expected
    // names would not notice. A failed ASSERT returns from this helper only, so the caller goes on
    // with its next enumeration.
    const auto names = Labels::Names<Enum>();
    ASSERT_EQ(names.size(), expected.size());
    for (std::size_t value = 0; value < expected.size(); ++value) {
        // The position in the list is the value, so an enumeration has to count up from 0 without
        // gaps. For R, "copperOre" stands at index 3 and must be both the name of value 3 and the
        // text that parses back to it.
        const auto label = static_cast<Enum>(value);
        EXPECT_EQ(Labels::Name(label), expected[value]) << value;
        EXPECT_EQ(Labels::Parse<Enum>(expected[value]), label) << expected[value];
    }
}

// Inserting a name in the middle of a list shifts the value of each one after it and fails here.
// Names are unique only within one enumeration: "furnace" is 13 in T but 6 in B, so parsing needs
// the type.
TEST_F(RecordsTest, EveryEnumerationHasItsNamesAtItsValues) {
    ExpectNames<R>({"wood", "stone", "flint", "copperOre", "bones", "skin"});
    ExpectNames<T>({"gathering",
                    "stoneWorking",
                    "fire",
                    "tribe",
                    "flintInstruments",
                    "wheel",
                    "religion",
                    "cooking",
                    "spearHunt",
                    "houses",
                    "clothes",
                    "bow",
                    "boats",
                    "furnace",
                    "oreGathering",
                    "livestock",
                    "millstones",
                    "ceramics",
                    "copper",
                    "jewelry",
                    "carts",
                    "agriculture",
                    "mine",
                    "copperInstruments",
                    "cloth",
                    "village",
                    "bronze",
                    "trade",
                    "plow",
                    "bronzeInstruments"});
    ExpectNames<Tech::TechCategory>({"science", "social", "engineering"});
    ExpectNames<TechStatus>({"inactive", "active", "inProgress", "finished"});
    ExpectNames<B>({"bonfire", "fireplace", "herbalist", "mainFireplace", "altar", "hut", "furnace",
                    "walls", "mill", "mine", "yard", "barn"});
    ExpectNames<BuildingStatus>({"inactive", "active", "inProgress", "finished"});
    ExpectNames<A>(
        {"forestGathering", "stoneGathering", "hunting", "livestock", "agriculture", "mining"});
    ExpectNames<ActivityStatus>({"inactive", "active", "inProgress", "finished"});
    ExpectNames<BucketItem::BucketItemStatus>({"active", "inactive"});
    ExpectNames<E>(
        {"researchSpeed", "productivity", "population", "populationLimit", "foodIncome"});
    ExpectNames<EffectEvent::EventLabel>(
        {"forestFire", "eclipse",   "flood",     "pandemy",   "noFoodLight", "noFoodHeavy",
         "ghostsBad",  "cropsDied", "badHunt",   "fight",     "mineBad",     "goodNeighbors",
         "moreFood",   "goodOmens", "hotSummer", "migration", "berries",     "soulUp",
         "trade",      "group",     "diamonds"});
    ExpectNames<EffectEvent::EventType>({"simple", "timed"});
}

TEST_F(RecordsTest, NamesAreCaseSensitiveAndUnknownValuesHaveNone) {
    EXPECT_EQ(Labels::Parse<R>("CopperOre"), std::nullopt);
    EXPECT_EQ(Labels::Parse<R>(""), std::nullopt);
    // R has six names at values 0 to 5, so 6 is the first value past the end; the next line tries
    // one below the start. A value without a name gives an empty text, and an empty text does not
    // parse back.
    EXPECT_EQ(Labels::Name(static_cast<R>(6)), "");
    EXPECT_EQ(Labels::Name(static_cast<T>(-1)), "");
}

template <typename Record>
std::vector<std::string> StoredNames(Record& record) {
    // StoredFields hands its fields to whatever visitor it is given. This one keeps the names in
    // the order they arrive, so no save file has to be written to check them.
    StoredFieldNames collector;
    record.StoredFields(collector);
    return collector.names;
}

TEST_F(RecordsTest, StoredFieldsAreListedInDeclarationOrder) {
    const auto expect = [](auto&& record, const char* className) {
        EXPECT_EQ(StoredNames(record), Testing::StoredFieldsOf(className)) << className;
    };
    expect(GameModel(), "GameModel");
    expect(Tech(), "Tech");
    expect(Building(), "Building");
    expect(BuildingUpgrade(), "BuildingUpgrade");
    expect(Activity(), "Activity");
    expect(BucketItem(), "BucketItem");
    expect(Requirements(), "Requirements");
    expect(Resource(R::skin), "Resource");
    expect(ResourceInventory(), "ResourceInventory");
    expect(Item(), "ResourceInventoryItem");
    expect(Effect(), "Effect");
    expect(EffectEvent(), "EffectEvent");
    expect(Core::Model::Chronicle(), "Chronicle");
}

TEST_F(RecordsTest, ResourceTextAndPictureFollowItsLabel) {
    // The text key is built from the label name, as "resource_" plus "skin" plus "_name". The
    // picture path ends in the same name, so renaming a label breaks both look-ups.
    UseTexts({{"resource_skin_name", "Skins"}});
    const Resource skin(R::skin);
    EXPECT_EQ(skin.Label(), R::skin);
    EXPECT_EQ(skin.Name(), "Skins");
    EXPECT_EQ(skin.Image().assetPath, "Sprites/GameElements/Resource/skin");
    EXPECT_EQ(Resource(R::copperOre).Image().assetPath, "Sprites/GameElements/Resource/copperOre");
}

// No texts are set up here, and the look-up then answers with "--" instead of an empty name.
TEST_F(RecordsTest, TextsAreTheMissingValueWithoutALocalizationService) {
    const Resource wood(R::wood);
    EXPECT_EQ(wood.Name(), "--");
    EXPECT_EQ(Tech().Name(), "--");
}

}  // namespace
}  // namespace Tarvic::Testing
