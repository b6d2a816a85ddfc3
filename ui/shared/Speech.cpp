#include "ui/shared/Speech.h"

#include <cstdint>
#include <vector>

#include "core/GlobalRepository.h"
#include "engine/SceneObject.h"
#include "engine/Spoken.h"
#include "model/GameModel.h"
#include "model/Requirements.h"
#include "services/LocalizationManager.h"
#include "ui/shared/Wording.h"

namespace Tarvic::UI {

namespace {

std::string Counted(const char* key, std::int64_t n) {
    const auto* manager = Memdra::Localization::LocalizationManager::instance;
    return manager != nullptr ? manager->GetCountedValue(key, n) : std::to_string(n);
}

}  // namespace

Engine::Spoken& Speech::Of(Engine::SceneObject& element) {
    if (auto* spoken = element.GetComponent<Engine::Spoken>())
        return *spoken;
    return element.AddComponent<Engine::Spoken>();
}

std::string Speech::Duration(double seconds) {
    static constexpr const char* keys[] = {"spoken_seconds", "spoken_minutes", "spoken_hours",
                                           "spoken_days"};
    const auto [big, small] = Wording::DurationParts(seconds);
    const char* bigKey = keys[static_cast<int>(big.unit)];
    if (small.count == 0)
        return Counted(bigKey, big.count);
    return Counted(bigKey, big.count) + Wording::Text("spoken_and") +
           Counted(keys[static_cast<int>(small.unit)], small.count);
}

std::string Speech::Locked(const Core::Model::Requirements& requirements) {
    const auto& model = Core::GlobalRepository::GameModel;
    std::vector<std::string> missing;
    if (model != nullptr) {
        for (const auto label : requirements.Technologies()) {
            const auto* tech = model->GetTechnologyByLabel(label);
            if (tech != nullptr && !requirements.IsRequirementMet(label))
                missing.push_back(tech->Name());
        }
        for (const auto label : requirements.Buildings()) {
            const auto* building = model->GetBuildingByLabel(label);
            if (building != nullptr && !requirements.IsRequirementMet(label))
                missing.push_back(building->Name());
        }
        if (missing.empty()) {
            for (const auto& item : requirements.Resources()) {
                const auto* resource = model->GetResourceByLabel(item->label);
                if (resource != nullptr && !requirements.IsRequirementMet(*item))
                    missing.push_back(resource->Name());
            }
        }
    }
    if (missing.empty())
        return Wording::Text("spoken_locked");
    std::string what;
    for (const std::string& name : missing)
        what += (what.empty() ? "" : ", ") + name;
    return Wording::Fill(Wording::Text("spoken_locked_needs"), {{"what", what}});
}

}  // namespace Tarvic::UI
