/*
 * Fetches localized text for the model from the live localization service, or a fixed placeholder
 * while none exists.
 */
#include "model/ModelText.h"

#include "services/LocalizationManager.h"

namespace Tarvic::Core::Model {

std::string ModelText::Get(const std::string& key) {
    const auto* manager = Memdra::Localization::LocalizationManager::instance;
    if (manager == nullptr)
        return MissingText;
    return manager->GetLocalizedValue(key, true);
}

}  // namespace Tarvic::Core::Model
