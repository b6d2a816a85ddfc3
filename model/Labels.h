#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/Activity.h"
#include "model/BucketItem.h"
#include "model/Building.h"
#include "model/Effect.h"
#include "model/EffectEvent.h"
#include "model/Resource.h"
#include "model/Tech.h"

namespace Tarvic::Core::Model {

// The one table between the model's enumerations and their names. The names
// are text too: localization keys, picture paths, analytics events and the
// save file are built from them, so every such use goes through here.
class Labels {
public:
    Labels() = delete;

    static std::string_view Name(Resource::ResourceLabel value);
    static std::string_view Name(Tech::TechLabel value);
    static std::string_view Name(Tech::TechCategory value);
    static std::string_view Name(Tech::TechStatus value);
    static std::string_view Name(Building::BuildingLabel value);
    static std::string_view Name(Building::BuildingStatus value);
    static std::string_view Name(Activity::ActivityLabel value);
    static std::string_view Name(Activity::ActivityStatus value);
    static std::string_view Name(BucketItem::BucketItemStatus value);
    static std::string_view Name(Effect::EffectType value);
    static std::string_view Name(EffectEvent::EventLabel value);
    static std::string_view Name(EffectEvent::EventType value);

    // Every name of the enumeration, indexed by value.
    template <typename Enum>
    static std::span<const std::string_view> Names() {
        return Table(Enum{});
    }

    // The enumerator with exactly that name (case included), or nullopt.
    template <typename Enum>
    static std::optional<Enum> Parse(std::string_view name) {
        const auto names = Names<Enum>();
        for (std::size_t index = 0; index < names.size(); ++index) {
            if (names[index] == name)
                return static_cast<Enum>(index);
        }
        return std::nullopt;
    }

    // prefix + name + suffix, e.g. Compose("tech_", fire, "_name") is "tech_fire_name".
    template <typename Enum>
    static std::string Compose(std::string_view prefix, Enum value, std::string_view suffix = {}) {
        std::string text(prefix);
        text += Name(value);
        text += suffix;
        return text;
    }

private:
    // The overload picks the table; the argument's value is not used.
    static std::span<const std::string_view> Table(Resource::ResourceLabel);
    static std::span<const std::string_view> Table(Tech::TechLabel);
    static std::span<const std::string_view> Table(Tech::TechCategory);
    static std::span<const std::string_view> Table(Tech::TechStatus);
    static std::span<const std::string_view> Table(Building::BuildingLabel);
    static std::span<const std::string_view> Table(Building::BuildingStatus);
    static std::span<const std::string_view> Table(Activity::ActivityLabel);
    static std::span<const std::string_view> Table(Activity::ActivityStatus);
    static std::span<const std::string_view> Table(BucketItem::BucketItemStatus);
    static std::span<const std::string_view> Table(Effect::EffectType);
    static std::span<const std::string_view> Table(EffectEvent::EventLabel);
    static std::span<const std::string_view> Table(EffectEvent::EventType);
};

}  // namespace Tarvic::Core::Model
