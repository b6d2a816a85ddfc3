#include "ui/main/WarningsPopup.h"

#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "platform/Log.h"
#include "services/LocalizationManager.h"
#include "ui/main/AwayReportPopup.h"

namespace Tarvic::Scripts::UI {

using Memdra::Localization::LocalizationManager;

namespace {

const char* NameOf(WarningKind kind) {
    switch (kind) {
        case WarningKind::population:
            return "population";
        case WarningKind::research:
            return "research";
        case WarningKind::construction:
            return "construction";
        case WarningKind::trip:
            return "trip";
    }
    return "population";
}

std::string ItemName(WarningKind kind) {
    std::string name = NameOf(kind);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name + "Warning";
}

}  // namespace

void WarningsPopup::BindContent(Engine::TemplateBinding& binding) {
    binding.Bind("Panel/Switches", switches);
}

void WarningsPopup::OnOpened() {
    for (const WarningKind kind : PushNotificationManager::WarningKinds) {
        Engine::SceneObject* row = Engine::Templates::Instantiate(ItemTemplate, *switches);
        auto* button = row != nullptr ? row->GetComponent<Engine::Button>() : nullptr;
        Engine::SceneObject* label = row != nullptr ? row->FindChild("Label") : nullptr;
        Engine::SceneObject* state = row != nullptr ? row->FindChild("State") : nullptr;
        if (button == nullptr || label == nullptr || state == nullptr ||
            label->GetComponent<Engine::TextLabel>() == nullptr ||
            state->GetComponent<Engine::TextLabel>() == nullptr) {
            Platform::Log::Error("warnings pop-up: " + std::string(ItemTemplate) +
                                 " has no button with a Label and a State");
            continue;
        }
        row->SetName(ItemName(kind));
        button->SetOnTap([this, kind] { Toggle(kind); });
        items.push_back({kind, label->GetComponent<Engine::TextLabel>(),
                         state->GetComponent<Engine::TextLabel>()});
    }
    updateLocale =
        Engine::Subscription<>(LocalizationManager::UpdateLocale,
                               [this](const void*, const Engine::EventArgs&) { ShowTexts(); });
    ShowTexts();
}

void WarningsPopup::OnClosing() {
    updateLocale.Reset();
}

void WarningsPopup::ShowTexts() {
    for (const Item& item : items) {
        item.label->SetText(AwayReportPopup::Text(std::string("warnings_") + NameOf(item.kind)));
        item.state->SetText(AwayReportPopup::Text(
            PushNotificationManager::WarningEnabled(item.kind) ? "warnings_on" : "warnings_off"));
    }
}

void WarningsPopup::Toggle(WarningKind kind) {
    PushNotificationManager::SetWarningEnabled(kind,
                                               !PushNotificationManager::WarningEnabled(kind));
    ShowTexts();
}

}  // namespace Tarvic::Scripts::UI
