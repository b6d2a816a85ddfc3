#include "ui/main/LanguagePopup.h"

#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "platform/Log.h"
#include "services/LocalizationManager.h"

namespace Tarvic::Scripts::UI {

using Memdra::Localization::LocalizationManager;

void LanguagePopup::BindContent(Engine::TemplateBinding& binding) {
    binding.Bind("Panel/Languages", languages);
}

void LanguagePopup::OnOpened() {
    auto* manager = LocalizationManager::instance;
    for (const auto locale : LocalizationManager::Locales) {
        Engine::SceneObject* item = Engine::Templates::Instantiate(ItemTemplate, *languages);
        auto* button = item != nullptr ? item->GetComponent<Engine::Button>() : nullptr;
        Engine::SceneObject* label = item != nullptr ? item->FindChild("Label") : nullptr;
        if (button == nullptr || label == nullptr ||
            label->GetComponent<Engine::TextLabel>() == nullptr) {
            Platform::Log::Error("language pop-up: " + std::string(ItemTemplate) +
                                 " has no button with a Label");
            continue;
        }
        item->SetName(LocalizationManager::GetLocaleName(locale));
        label->GetComponent<Engine::TextLabel>()->SetText(
            LocalizationManager::GetLanguageOwnName(locale));
        const bool inUse = manager != nullptr && manager->CurrentLocale() == locale;
        if (Engine::SceneObject* mark = item->FindChild("Mark"))
            mark->SetActive(inUse);
        button->SetOnTap([this, locale] {
            if (auto* texts = LocalizationManager::instance;
                texts != nullptr && texts->CurrentLocale() != locale)
                texts->SetLocale(locale);
            Close();
        });
    }
}

}  // namespace Tarvic::Scripts::UI
