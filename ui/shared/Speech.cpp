#include "ui/shared/Speech.h"

#include <algorithm>
#include <cmath>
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

std::string Pair(const char* big, std::int64_t bigCount, const char* small,
                 std::int64_t smallCount) {
    if (smallCount == 0)
        return Counted(big, bigCount);
    return Counted(big, bigCount) + Wording::Text("spoken_and") + Counted(small, smallCount);
}

}  // namespace

Engine::Spoken& Speech::Of(Engine::SceneObject& element) {
    if (auto* spoken = element.GetComponent<Engine::Spoken>())
        return *spoken;
    return element.AddComponent<Engine::Spoken>();
}

std::string Speech::Duration(double seconds) {
    // As Wording::Duration counts, in words.
    if (!(seconds > 0.0))
        seconds = 0.0;
    constexpr double longest = 365.0 * 24.0 * 3600.0;
    const auto whole = static_cast<std::int64_t>(std::ceil(std::min(seconds, longest)));
    constexpr std::int64_t minute = 60;
    constexpr std::int64_t hour = 60 * minute;
    constexpr std::int64_t day = 24 * hour;
    if (whole < minute)
        return Counted("spoken_seconds", whole);
    if (whole < hour)
        return Pair("spoken_minutes", whole / minute, "spoken_seconds", whole % minute);
    if (whole < day) {
        const std::int64_t minutes = (whole + minute - 1) / minute;
        if (minutes >= 24 * 60)
            return Counted("spoken_days", 1);
        return Pair("spoken_hours", minutes / 60, "spoken_minutes", minutes % 60);
    }
    const std::int64_t hours = (whole + hour - 1) / hour;
    return Pair("spoken_days", hours / 24, "spoken_hours", hours % 24);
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
