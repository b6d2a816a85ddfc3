#include "services/LocalizedText.h"

#include "engine/SceneObject.h"
#include "engine/Spoken.h"
#include "engine/TerminalHint.h"
#include "engine/TextLabel.h"
#include "platform/Log.h"
#include "services/LocalizationManager.h"

namespace Memdra::Localization {

void LocalizedText::OnCreate() {
    updateLocale = Tarvic::Engine::Subscription<>(
        LocalizationManager::UpdateLocale,
        [this](const void* sender, const Tarvic::Engine::EventArgs& arguments) {
            OnUpdateLocalizedText(sender, arguments);
        });
    // A label made in the middle of a frame is drawn before its first frame
    // comes (a hidden one, such as a badge, gets none until it shows): give
    // it its text now, so it is never shown empty or in the template's words.
    if (!Key.empty() &&
        (target != Target::label || Owner().GetComponent<Tarvic::Engine::TextLabel>() != nullptr))
        SetText();
}

void LocalizedText::OnFirstFrame() {
    SetText();
}

void LocalizedText::OnDestroy() {
    updateLocale.Reset();
}

void LocalizedText::SetText() {
    const auto* manager = LocalizationManager::instance;
    if (target == Target::terminalGlyph) {
        if (auto* hint = Owner().GetComponent<Tarvic::Engine::TerminalHint>())
            hint->SetGlyph(manager != nullptr ? manager->GetLocalizedValue(Key, true) : "--");
        return;
    }
    if (target == Target::spokenName) {
        auto* spoken = Owner().GetComponent<Tarvic::Engine::Spoken>();
        if (spoken == nullptr)
            spoken = &Owner().AddComponent<Tarvic::Engine::Spoken>();
        spoken->SetName(manager != nullptr ? manager->GetLocalizedValue(Key, true) : "--");
        return;
    }
    auto* label = Owner().GetComponent<Tarvic::Engine::TextLabel>();
    if (label == nullptr) {
        Tarvic::Platform::Log::Error("localized text \"" + Key + "\": no text label on " +
                                     Owner().Name());
        return;
    }
    label->SetText(manager != nullptr ? manager->GetLocalizedValue(Key, DontUppercase) : "--");
}

void LocalizedText::OnUpdateLocalizedText(const void*, const Tarvic::Engine::EventArgs&) {
    SetText();
}

}  // namespace Memdra::Localization
