/*
 * Opens screens from three buttons and mirrors three settings flags as badges. A tap goes through
 * Open, which runs the stored factory and then clears that screen's flag; OnFrame reads the flags
 * back, so the settings are the only link between the two.
 */
#include "ui/main/BottomMenu.h"

#include "engine/Button.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

namespace Tarvic::Scripts::UI {

// BuildingScreen::ResetNew builds the same key, "menu_buttons_new_buildings", from its own copy of
// the prefix, so a change here must be made there too.
std::string BottomMenu::KeyOf(std::string_view type) {
    return "menu_buttons_new_" + std::string(type);
}

bool BottomMenu::IsShowNew(std::string_view type) {
    const auto& settings = Platform::Services::GetSettings();
    const std::string key = KeyOf(type);
    // A key never written counts as no badge.
    return settings.HasKey(key) && settings.GetInt(key) == 1;
}

void BottomMenu::ResetNew(std::string_view type) {
    auto& settings = Platform::Services::GetSettings();
    settings.SetInt(KeyOf(type), 0);
    settings.Save();
}

void BottomMenu::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("TechnologiesButton", technologiesButton)
        .Bind("BuildingsButton", buildingsButton)
        .Bind("ActivitiesButton", activitiesButton)
        .Bind("BuildingsNew", BuildingsNew)
        .Bind("TechnologiesNew", TechnologiesNew)
        .Bind("ActivitiesNew", ActivitiesNew);
}

// The handlers read ScreensParent and the factories at tap time, so these may be set after
// binding, as MainScene::Build does.
void BottomMenu::OnBound() {
    technologiesButton->SetOnTap([this] { OpenTechnologyScreen(); });
    buildingsButton->SetOnTap([this] { OpenBuildingsScreen(); });
    activitiesButton->SetOnTap([this] { OpenActivitiescreen(); });
    // Badges stay hidden until the first OnFrame has read the flags.
    BuildingsNew->SetActive(false);
    TechnologiesNew->SetActive(false);
    ActivitiesNew->SetActive(false);
}

void BottomMenu::OnFrame() {
    ActivitiesNew->SetActive(IsShowNew(Activities));
    TechnologiesNew->SetActive(IsShowNew(Technologies));
    BuildingsNew->SetActive(IsShowNew(Buildings));
}

void BottomMenu::OpenTechnologyScreen() {
    Open(technologyScreenTemplate, Technologies);
}

void BottomMenu::OpenBuildingsScreen() {
    Open(buildingsScreenTemplate, Buildings);
}

void BottomMenu::OpenActivitiescreen() {
    Open(activitiesScreenTemplate, Activities);
}

void BottomMenu::Open(const ScreenTemplate& screenTemplate, std::string_view type) {
    // An empty factory would throw when called. Returning here also leaves the flag raised, since
    // no screen was shown.
    if (ScreensParent == nullptr || !screenTemplate) {
        Platform::Log::Error("bottom menu: no " + std::string(type) + " screen to open");
        return;
    }
    screenTemplate(*ScreensParent);
    // After Init: a flag its status refresh raised is cleared too.
    ResetNew(type);
}

}  // namespace Tarvic::Scripts::UI
