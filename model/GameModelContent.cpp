// The starting world, as tables to review line by line. CreateModel builds the
// base layer; Upgrade1 adds the version-1 layer (food income, the upgrades of
// bonfire, mill and barn, population requirements) to new worlds and to files
// written before it existed. List orders matter: lookups take the first match,
// the status refresh and the screens walk the lists in this order.
#include <charconv>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "model/GameModel.h"
#include "model/Labels.h"
#include "platform/FloatText.h"
#include "platform/Log.h"

namespace Tarvic::Core::Model {

namespace {

using T = Tech::TechLabel;
using C = Tech::TechCategory;
using B = Building::BuildingLabel;
using A = Activity::ActivityLabel;
using R = Resource::ResourceLabel;
using E = Effect::EffectType;

// The flat form of an Effect; MakeEffect turns it into an owned object.
struct EffectRow {
    E type;
    int amount;
};

// Serves both directions: what an activity's bucket holds and what a building or an upgrade
// requires.
struct ResourceRow {
    R resource;
    int amount;
};

// An initializer_list does not own its elements. These rows work because they are written straight
// into tables at namespace scope, whose element arrays live as long as the tables. A row put
// together inside a function and kept for later would point at dead memory.
struct ActivityRow {
    A label;
    std::initializer_list<T> technologies;
    std::initializer_list<B> buildings;
    std::initializer_list<ResourceRow> bucket;
};

// Food effects are not listed in these rows; Upgrade1 appends them from its own table, so that
// worlds built before that layer get them too.
struct TechRow {
    T label;
    C category;
    int researchPoints;
    std::initializer_list<T> technologies;
    std::initializer_list<B> buildings;
    std::initializer_list<EffectRow> effects;
};

// The resources are added to the building's requirements, next to the technologies and buildings
// it needs.
struct BuildingRow {
    B label;
    int buildingPoints;
    std::initializer_list<T> technologies;
    std::initializer_list<B> buildings;
    std::initializer_list<ResourceRow> resources;
    std::initializer_list<EffectRow> effects;
};

// An upgrade requires resources but no technologies or buildings, and carries exactly one effect.
// Its points are a float, unlike the whole numbers of BuildingRow.
struct UpgradeRow {
    int level;
    float buildingPoints;
    std::initializer_list<ResourceRow> resources;
    EffectRow effect;
};

// The own effect goes to the building itself and counts without any upgrade.
struct UpgradedBuildingRow {
    B label;
    EffectRow ownEffect;
    std::initializer_list<UpgradeRow> upgrades;
};

// The variant lets technologies and buildings share one table; the type of the label decides which
// list is searched.
struct PopulationRow {
    std::variant<T, B> target;
    int population;
};

// ---- Base layer (CreateModel) ----------------------------------------------

// clang-format off

// Every activity lasts 15 points (the constructor's value). The copper ore of
// stoneGathering is added right after the oreGathering technology, see below.
const ActivityRow activityTable[] = {
    // label, required technologies, required buildings, bucket (resource, amount)
    {A::forestGathering, {T::gathering},     {},         {{R::wood, 100}}},
    {A::stoneGathering,  {T::stoneWorking},  {},         {{R::stone, 100}, {R::flint, 100}}},
    {A::hunting,         {T::spearHunt},     {},         {{R::bones, 100}, {R::skin, 50}}},
    {A::livestock,       {T::livestock},     {B::yard},  {{R::skin, 100}, {R::bones, 150}}},
    {A::mining,          {},                 {B::mine},  {{R::stone, 100}, {R::copperOre, 20}, {R::flint, 70}}},
    {A::agriculture,     {T::agriculture},   {},         {{R::wood, 150}}},
};

// Requirements are labels, not pointers, so a row may name a building that is created later, as
// cooking does with the fireplace. Gathering is the one row that requires neither a technology nor
// a building and is therefore the root of the tree. A new row must not close a circle: agriculture
// needs the mill, which needs millstones, so neither of those may come to depend on agriculture.
const TechRow techTable[] = {
    // label, category, research points, required technologies, required buildings, effects
    {T::gathering,         C::science,     10,   {},                           {},              {}},
    {T::fire,              C::science,     15,   {T::gathering},               {},              {{E::productivity, 15}}},
    {T::stoneWorking,      C::engineering, 15,   {T::gathering},               {},              {}},
    {T::tribe,             C::social,      30,   {T::fire},                    {},              {}},
    {T::flintInstruments,  C::engineering, 30,   {T::stoneWorking},            {},              {}},
    {T::wheel,             C::engineering, 30,   {T::flintInstruments},        {},              {}},
    {T::spearHunt,         C::science,     60,   {T::flintInstruments},        {},              {}},
    {T::religion,          C::social,      90,   {T::fire},                    {},              {{E::populationLimit, 25}}},
    {T::cooking,           C::social,      60,   {},                           {B::fireplace},  {{E::populationLimit, 25}}},
    {T::houses,            C::science,     60,   {T::spearHunt},               {},              {}},
    {T::clothes,           C::engineering, 60,   {T::spearHunt},               {},              {{E::productivity, 10}}},
    {T::bow,               C::science,     60,   {T::spearHunt},               {},              {{E::productivity, 10}}},
    {T::boats,             C::engineering, 60,   {T::spearHunt},               {},              {}},
    {T::oreGathering,      C::science,     90,   {T::houses},                  {},              {}},
    {T::livestock,         C::social,      90,   {T::houses},                  {},              {}},
    {T::furnace,           C::engineering, 90,   {},                           {B::fireplace},  {}},
    {T::millstones,        C::engineering, 90,   {T::cooking},                 {},              {}},
    {T::ceramics,          C::science,     120,  {T::furnace},                 {},              {}},
    {T::copper,            C::science,     120,  {T::furnace, T::oreGathering}, {},             {}},
    {T::carts,             C::engineering, 120,  {T::wheel, T::livestock},     {},              {}},
    {T::jewelry,           C::social,      200,  {T::copper},                  {},              {{E::populationLimit, 10}}},
    {T::agriculture,       C::science,     200,  {T::ceramics},                {B::mill},       {}},
    {T::mine,              C::engineering, 250,  {T::copper},                  {},              {}},
    {T::copperInstruments, C::science,     250,  {T::copper},                  {},              {{E::productivity, 15}}},
    {T::cloth,             C::science,     450,  {T::agriculture},             {},              {{E::populationLimit, 10}}},
    {T::village,           C::social,      1000, {T::agriculture},             {B::walls},      {{E::populationLimit, 25}}},
    {T::bronze,            C::science,     900,  {T::mine},                    {},              {}},
    {T::bronzeInstruments, C::engineering, 1800, {T::bronze},                  {},              {{E::productivity, 15}}},
    {T::trade,             C::social,      1000, {T::boats, T::carts},         {},              {}},
    {T::plow,              C::engineering, 1000, {T::agriculture, T::bronze},  {},              {{E::productivity, 10}}},
};

// The inactive copper ore item of stoneGathering, unlocked by oreGathering.
constexpr ResourceRow stoneGatheringCopperOre = {R::copperOre, 50};
// Used twice in CreateModel: as the row after which the item is added and as the technology the
// item requires.
constexpr T stoneGatheringCopperOreTech = T::oreGathering;

// These rows reach a world only when CreateModel builds it; records that already exist are changed
// by an upgrade step such as Upgrade1. The bonfire and the barn have no effect here because their
// food income comes from that later layer, while the mill has productivity here and gains food
// there.
const BuildingRow buildingTable[] = {
    // label, building points, required technologies, required buildings, required resources, effects
    {B::bonfire,       10,   {T::fire},     {},                               {{R::wood, 70}},                         {}},
    {B::fireplace,     30,   {T::fire, T::stoneWorking}, {},                  {{R::wood, 200}},                        {}},
    {B::herbalist,     60,   {T::tribe},    {},                               {{R::wood, 200}, {R::skin, 100}},        {{E::researchSpeed, 15}}},
    {B::mainFireplace, 60,   {},            {B::herbalist, B::fireplace},     {{R::flint, 200}},                       {{E::populationLimit, 10}}},
    {B::altar,         60,   {T::religion}, {},                               {{R::flint, 200}, {R::bones, 200}},      {{E::productivity, 15}}},
    {B::hut,           90,   {T::houses},   {},                               {{R::wood, 250}},                        {}},
    {B::furnace,       90,   {T::furnace},  {},                               {{R::stone, 250}, {R::wood, 300}},       {}},
    {B::yard,          90,   {T::livestock}, {},                              {{R::bones, 300}, {R::wood, 350}},       {}},
    {B::walls,         300,  {T::agriculture}, {B::mainFireplace},            {{R::stone, 500}},                       {}},
    {B::barn,          120,  {T::agriculture}, {},                            {{R::wood, 500}, {R::copperOre, 200}},   {}},
    {B::mine,          120,  {T::mine},     {},                               {{R::copperOre, 250}, {R::flint, 500}},  {}},
    {B::mill,          120,  {T::millstones}, {},                             {{R::wood, 500}, {R::copperOre, 200}},   {{E::productivity, 15}}},
};

// ---- Version-1 layer (Upgrade1) --------------------------------------------

const std::pair<T, int> techFoodTable[] = {
    {T::gathering, 5},
    {T::spearHunt, 7},
    {T::livestock, 10},
    {T::agriculture, 10},
};

// building, its own food effect, then its upgrades in the order they are taken
const UpgradedBuildingRow upgradeTable[] = {
    {B::bonfire, {E::foodIncome, 2}, {
        // level, building points, required resources, effect
        {2,     10.0f,  {{R::wood, 70}},                         {E::foodIncome, 3}},
        {3,     15.0f,  {{R::wood, 100}},                        {E::foodIncome, 4}},
        {4,     15.0f,  {{R::wood, 150}},                        {E::foodIncome, 5}},
        {5,     15.0f,  {{R::wood, 200}},                        {E::foodIncome, 7}},
    }},
    {B::mill, {E::foodIncome, 10}, {
        {2,     120.0f, {{R::wood, 200}, {R::copperOre, 200}},   {E::foodIncome, 10}},
        {3,     150.0f, {{R::wood, 300}, {R::copperOre, 250}},   {E::foodIncome, 10}},
        {4,     160.0f, {{R::wood, 350}, {R::copperOre, 300}},   {E::foodIncome, 10}},
        {5,     170.0f, {{R::wood, 400}, {R::copperOre, 350}},   {E::foodIncome, 10}},
    }},
    {B::barn, {E::foodIncome, 20}, {
        {2,     150.0f, {{R::stone, 200}, {R::copperOre, 200}},  {E::foodIncome, 15}},
        {3,     160.0f, {{R::stone, 300}, {R::copperOre, 300}},  {E::foodIncome, 15}},
        {4,     170.0f, {{R::stone, 350}, {R::copperOre, 350}},  {E::foodIncome, 15}},
        {5,     180.0f, {{R::stone, 500}, {R::copperOre, 450}},  {E::foodIncome, 15}},
    }},
};

// Overwrites the population field of the record's requirements.
const PopulationRow populationTable[] = {
    {B::walls, 100},
    {T::tribe, 10},
    {T::agriculture, 50},
    {T::copper, 40},
    {T::houses, 30},
    {B::mine, 70},
};

// clang-format on

// ---- Builders ----------------------------------------------------------------

std::unique_ptr<Effect> MakeEffect(const EffectRow& row) {
    // A new object for each call, since every record owns its effects through unique_ptr and none
    // may be shared between records.
    auto effect = std::make_unique<Effect>();
    effect->type = row.type;
    effect->amount = row.amount;
    return effect;
}

void Fill(Requirements& requirements, std::initializer_list<T> technologies,
          std::initializer_list<B> buildings) {
    // Covers the two label lists. Resources are added by the building and upgrade loops, and the
    // population by the last table of Upgrade1.
    requirements.SetTechnologies(technologies);
    requirements.SetBuildings(buildings);
}

std::string FloatText(float value) {
    return Platform::FloatText::Format(value);
}

}  // namespace

// Expects a model with empty lists, since it appends to them without clearing. Activities come
// before technologies because the oreGathering step looks up stoneGathering, and the upgrade call
// comes last because Upgrade1 looks up technologies and buildings by label.
void GameModel::CreateModel() {
    SetPopulation(1.0f);
    // The old whole-number field must be set as well: Upgrade1 copies it over the float
    // population, and a 0 left here would start the new world with nobody in it.
    population = 1;
    // The base that limit effects are added to: with the main fireplace finished the limit is 60.
    basicPopulationLimit = 50;

    for (const R label : {R::wood, R::stone, R::flint, R::copperOre, R::bones, R::skin})
        resources.push_back(std::make_unique<Resource>(label));

    for (const ActivityRow& row : activityTable) {
        auto activity = std::make_unique<Activity>();
        activity->SetLabel(row.label);
        Fill(activity->Requirements(), row.technologies, row.buildings);
        // These items come without requirements of their own, unlike the copper ore added below.
        for (const ResourceRow& item : row.bucket)
            activity->AddBucketItem(item.resource, item.amount);
        activities.push_back(std::move(activity));
    }

    for (const TechRow& row : techTable) {
        auto tech = std::make_unique<Tech>();
        tech->SetLabel(row.label);
        tech->SetResearchPoints(row.researchPoints);
        tech->SetCategory(row.category);
        Fill(tech->Requirements(), row.technologies, row.buildings);
        for (const EffectRow& effect : row.effects)
            tech->ResultEffects().push_back(MakeEffect(effect));
        technologies.push_back(std::move(tech));

        // The table has one oreGathering row, so this runs once. Stone gathering then holds 100
        // stone, 100 flint and, tied to this technology, 50 copper ore.
        if (row.label == stoneGatheringCopperOreTech) {
            auto itemRequirements = std::make_unique<Requirements>();
            itemRequirements->SetTechnologies({stoneGatheringCopperOreTech});
            // Without the activity the item is simply left out and the rest of the world is still
            // built.
            if (Activity* stoneGathering = GetActivityByLabel(A::stoneGathering))
                stoneGathering->AddBucketItem(stoneGatheringCopperOre.resource,
                                              stoneGatheringCopperOre.amount,
                                              std::move(itemRequirements));
        }
    }

    for (const BuildingRow& row : buildingTable) {
        auto building = std::make_unique<Building>();
        building->SetLabel(row.label);
        building->SetBuildingPoints(row.buildingPoints);
        Fill(building->Requirements(), row.technologies, row.buildings);
        // The barn, for example, ends up requiring 500 wood and 200 copper ore besides
        // agriculture.
        for (const ResourceRow& item : row.resources)
            building->Requirements().AddResource(item.resource, item.amount);
        for (const EffectRow& effect : row.effects)
            building->ResultEffects().push_back(MakeEffect(effect));
        buildings.push_back(std::move(building));
    }

    // A new model still has version 0 here, so this call adds the version-1 layer, then refreshes
    // the statuses and saves.
    MakeModelUpgrades();
}

// Works on the records already in the lists, whether CreateModel has just made them or they were
// read from an older file. It appends effects and upgrades without looking for earlier ones, so
// the version set here is what keeps it from running twice. A missing record is logged and
// skipped, and the remaining rows still apply.
void GameModel::Upgrade1() {
    version = 1;
    Platform::Log::Info("upgrading model upgrade1 food and pops");
    Platform::Log::Info("population:" + std::to_string(population));
    basicFoodIncome = 5.0f;
    // Overwrites the float population with the old whole number: a file with 37 people continues
    // at 37.0, a new world at 1.0.
    SetPopulation(static_cast<float>(population));
    Platform::Log::Info("Population:" + FloatText(populationf));

    // Technologies finished long ago gain the effect too. Since the income is summed anew at each
    // request, it counts at once and needs no catching up. All four together give 5 + 7 + 10 + 10
    // = 32.
    for (const auto& [label, amount] : techFoodTable) {
        if (Tech* tech = GetTechnologyByLabel(label))
            tech->ResultEffects().push_back(MakeEffect({E::foodIncome, amount}));
        else
            Platform::Log::Error(Labels::Compose("upgrade1: no technology ", label));
    }

    for (const UpgradedBuildingRow& row : upgradeTable) {
        Building* building = GetBuildingByLabel(row.label);
        if (building == nullptr) {
            Platform::Log::Error(Labels::Compose("upgrade1: no building ", row.label));
            // Without the building its upgrades have no owner, so the whole row is passed over.
            continue;
        }
        // Upgrade amounts add to this one and do not replace it. A bonfire with the upgrades of
        // levels 2 and 3 finished gives 2 + 3 + 4 = 9, and with all four 21; a complete mill gives
        // 50 and a complete barn 80.
        building->ResultEffects().push_back(MakeEffect(row.ownEffect));
        for (const UpgradeRow& upgradeRow : row.upgrades) {
            auto upgrade = std::make_unique<BuildingUpgrade>();
            upgrade->SetLevel(upgradeRow.level);
            upgrade->SetBuildingPoints(upgradeRow.buildingPoints);
            for (const ResourceRow& item : upgradeRow.resources)
                upgrade->Requirements().AddResource(item.resource, item.amount);
            upgrade->ResultEffects().push_back(MakeEffect(upgradeRow.effect));
            // Ownership passes to the building, so the upgrade must be filled in completely before
            // this call.
            building->AddUpgrade(std::move(upgrade));
        }
    }

    // Some of these numbers lie above the base limit of 50, such as 70 for the mine and 100 for
    // the walls, so the limit has to be raised before the population can grow that far. Lowering a
    // limit effect can put such a record out of reach.
    for (const PopulationRow& row : populationTable) {
        Requirements* requirements = nullptr;
        // The label is taken by value on purpose: with a reference parameter, decltype would name
        // a reference type, the comparison with T would fail, and technologies would fall into the
        // building branch.
        std::visit(
            [&](auto label) {
                // T is the alias for the technology label, not a template parameter. The choice is
                // made at compile time because each lookup accepts just its own enum, and an
                // ordinary if would have to compile both calls for both types.
                if constexpr (std::is_same_v<decltype(label), T>) {
                    if (Tech* tech = GetTechnologyByLabel(label))
                        requirements = &tech->Requirements();
                } else {
                    if (Building* building = GetBuildingByLabel(label))
                        requirements = &building->Requirements();
                }
                // Logged inside the visitor, because only here is the label available with its own
                // type.
                if (requirements == nullptr)
                    Platform::Log::Error(Labels::Compose("upgrade1: no record ", label));
            },
            row.target);
        if (requirements != nullptr)
            requirements->SetPopulation(row.population);
    }
}

}  // namespace Tarvic::Core::Model
