/*
 * Maps the model's enumerators to text through constant arrays in which an enumerator's number is
 * its entry's position. A name request picks the array by the argument's type and then reads the
 * entry after a bounds check. Parsing in the header searches the same arrays and turns the
 * position found back into an enumerator, so both directions agree only while array order and
 * enumerator values match. There is no mutable state, and the views returned point at string
 * literals, which live as long as the program.
 */
#include "model/Labels.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Tarvic::Core::Model {

namespace {

using namespace std::string_view_literals;

// Indexed by the enumerator's value; the values run from 0 without gaps.
constexpr std::array resourceLabels = {"wood"sv,      "stone"sv, "flint"sv,
                                       "copperOre"sv, "bones"sv, "skin"sv};

// Order follows Tech::TechLabel: fire is 2 and so must stay the third entry. The text also forms
// localization keys such as "tech_fire_name", so respelling an entry changes which key is looked
// up.
constexpr std::array techLabels = {
    "gathering"sv,
    "stoneWorking"sv,
    "fire"sv,
    "tribe"sv,
    "flintInstruments"sv,
    "wheel"sv,
    "religion"sv,
    "cooking"sv,
    "spearHunt"sv,
    "houses"sv,
    "clothes"sv,
    "bow"sv,
    "boats"sv,
    "furnace"sv,
    "oreGathering"sv,
    "livestock"sv,
    "millstones"sv,
    "ceramics"sv,
    "copper"sv,
    "jewelry"sv,
    "carts"sv,
    "agriculture"sv,
    "mine"sv,
    "copperInstruments"sv,
    "cloth"sv,
    "village"sv,
    "bronze"sv,
    "trade"sv,
    "plow"sv,
    "bronzeInstruments"sv,
};

constexpr std::array techCategories = {"science"sv, "social"sv, "engineering"sv};

// Technologies, buildings, upgrades and activities share these names.
constexpr std::array fourStatuses = {"inactive"sv, "active"sv, "inProgress"sv, "finished"sv};

constexpr std::array buildingLabels = {
    "bonfire"sv, "fireplace"sv, "herbalist"sv, "mainFireplace"sv, "altar"sv, "hut"sv,
    "furnace"sv, "walls"sv,     "mill"sv,      "mine"sv,          "yard"sv,  "barn"sv,
};

constexpr std::array activityLabels = {"forestGathering"sv, "stoneGathering"sv, "hunting"sv,
                                       "livestock"sv,       "agriculture"sv,    "mining"sv};

// Position 0 is active here but inactive in fourStatuses, so the two arrays cannot stand in for
// each other.
constexpr std::array bucketItemStatuses = {"active"sv, "inactive"sv};

constexpr std::array effectTypes = {"researchSpeed"sv, "productivity"sv, "population"sv,
                                    "populationLimit"sv, "foodIncome"sv};

// trade is entry 18 here and entry 27 among the technologies, so a name means nothing without its
// enumeration.
constexpr std::array eventLabels = {
    "forestFire"sv, "eclipse"sv,   "flood"sv,     "pandemy"sv,   "noFoodLight"sv, "noFoodHeavy"sv,
    "ghostsBad"sv,  "cropsDied"sv, "badHunt"sv,   "fight"sv,     "mineBad"sv,     "goodNeighbors"sv,
    "moreFood"sv,   "goodOmens"sv, "hotSummer"sv, "migration"sv, "berries"sv,     "soulUp"sv,
    "trade"sv,      "group"sv,     "diamonds"sv,
};

constexpr std::array eventTypes = {"simple"sv, "timed"sv};

// The arrays take their size from their initializers, so a dropped or extra entry would otherwise
// compile and shift or lose names. The checks see counts only; keeping the order right is up to
// whoever edits the lists.
static_assert(resourceLabels.size() == 6);
static_assert(techLabels.size() == 30);
static_assert(buildingLabels.size() == 12);
static_assert(activityLabels.size() == 6);
static_assert(effectTypes.size() == 5);
static_assert(eventLabels.size() == 21);

// A value outside the table (only a damaged save can hold one) has no name.
template <typename Enum>
std::string_view Lookup(std::span<const std::string_view> names, Enum value) {
    // The wide signed type keeps a negative enumerator negative, so it is caught before the
    // unsigned comparison. With six resource names, 5 yields "skin" while 6 and -1 yield an empty
    // view.
    const auto number = static_cast<std::int64_t>(value);
    if (number < 0 || static_cast<std::uint64_t>(number) >= names.size())
        return {};
    return names[static_cast<std::size_t>(number)];
}

}  // namespace

// The argument works twice: its type selects the Table overload, its number the entry. The other
// overloads follow the same pattern.
std::string_view Labels::Name(Resource::ResourceLabel value) {
    return Lookup(Table(value), value);
}
std::string_view Labels::Name(Tech::TechLabel value) {
    return Lookup(Table(value), value);
}
std::string_view Labels::Name(Tech::TechCategory value) {
    return Lookup(Table(value), value);
}
std::string_view Labels::Name(Tech::TechStatus value) {
    return Lookup(Table(value), value);
}
std::string_view Labels::Name(Building::BuildingLabel value) {
    return Lookup(Table(value), value);
}
std::string_view Labels::Name(Building::BuildingStatus value) {
    return Lookup(Table(value), value);
}
std::string_view Labels::Name(Activity::ActivityLabel value) {
    return Lookup(Table(value), value);
}
std::string_view Labels::Name(Activity::ActivityStatus value) {
    return Lookup(Table(value), value);
}
std::string_view Labels::Name(BucketItem::BucketItemStatus value) {
    return Lookup(Table(value), value);
}
std::string_view Labels::Name(Effect::EffectType value) {
    return Lookup(Table(value), value);
}
std::string_view Labels::Name(EffectEvent::EventLabel value) {
    return Lookup(Table(value), value);
}
std::string_view Labels::Name(EffectEvent::EventType value) {
    return Lookup(Table(value), value);
}

// The span refers to the array itself, without a copy.
std::span<const std::string_view> Labels::Table(Resource::ResourceLabel) {
    return resourceLabels;
}
std::span<const std::string_view> Labels::Table(Tech::TechLabel) {
    return techLabels;
}
std::span<const std::string_view> Labels::Table(Tech::TechCategory) {
    return techCategories;
}
std::span<const std::string_view> Labels::Table(Tech::TechStatus) {
    return fourStatuses;
}
std::span<const std::string_view> Labels::Table(Building::BuildingLabel) {
    return buildingLabels;
}
std::span<const std::string_view> Labels::Table(Building::BuildingStatus) {
    return fourStatuses;
}
std::span<const std::string_view> Labels::Table(Activity::ActivityLabel) {
    return activityLabels;
}
std::span<const std::string_view> Labels::Table(Activity::ActivityStatus) {
    return fourStatuses;
}
std::span<const std::string_view> Labels::Table(BucketItem::BucketItemStatus) {
    return bucketItemStatuses;
}
std::span<const std::string_view> Labels::Table(Effect::EffectType) {
    return effectTypes;
}
std::span<const std::string_view> Labels::Table(EffectEvent::EventLabel) {
    return eventLabels;
}
std::span<const std::string_view> Labels::Table(EffectEvent::EventType) {
    return eventTypes;
}

}  // namespace Tarvic::Core::Model
