#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tarvic::Core::Model {

// One typed amount carried by a technology, building, upgrade or event. It is
// never applied to stored numbers; the model sums what holds when asked.
class Effect {
public:
    enum class EffectType : std::int32_t {
        researchSpeed = 0,
        productivity = 1,
        population = 2,
        populationLimit = 3,
        foodIncome = 4,
    };

    EffectType type = EffectType::researchSpeed;
    int amount = 0;

    // The localized template of the type with every "{amount}" filled in:
    // "+15" for positive amounts, "-10" for negative ones, "0" for zero.
    std::string Description() const;

    static constexpr std::string_view StoredClassName = "Effect";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("type", type);
        archive.Field("amount", amount);
    }
};

}  // namespace Tarvic::Core::Model
