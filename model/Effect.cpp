/*
 * Turns an effect's amount into localized text, and tells whether a list of effects touches the
 * food income or the population limit.
 */
#include "model/Effect.h"

#include "model/Labels.h"
#include "model/ModelText.h"

namespace Tarvic::Core::Model {

std::string Effect::Description() const {
    std::string amountText = std::to_string(amount);
    if (amount >= 1)
        amountText.insert(0, "+");

    std::string text = ModelText::Get(Labels::Compose("effect_", type, "_description"));
    static constexpr std::string_view placeholder = "{amount}";
    // The search resumes behind the inserted text, so replaced characters are not scanned again
    // and the loop ends.
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + amountText.size())) {
        text.replace(at, placeholder.size(), amountText);
    }
    return text;
}

bool Effect::MovesThePopulation(const std::vector<std::unique_ptr<Effect>>& effects) {
    for (const auto& effect : effects) {
        if (effect->type == EffectType::foodIncome || effect->type == EffectType::populationLimit)
            return true;
    }
    return false;
}

}  // namespace Tarvic::Core::Model
