#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

    // Whether a record carrying these effects changes what the population
    // simulation reads (the food income or the population limit) when it
    // finishes; such a finish raises the model's food-income notification so
    // that the bar, the prediction and the alert follow at once.
    static bool MovesThePopulation(const std::vector<std::unique_ptr<Effect>>& effects);

    static constexpr std::string_view StoredClassName = "Effect";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("type", type);
        archive.Field("amount", amount);
    }
};

}  // namespace Tarvic::Core::Model
