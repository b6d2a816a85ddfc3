#pragma once

#include <vector>

#include "engine/Event.h"
#include "services/PushNotificationManager.h"
#include "ui/shared/Popup.h"

namespace Tarvic::Engine {
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI {

// The switches of the warnings, opened from the settings: the population
// alert (growth about to stop), a finished research, a finished construction
// or upgrade, a trip back with its loot. A tap switches one at once; the
// schedule follows (off withdraws what was scheduled of that kind).
//
// Template (assets/ui/main/WarningsPopup.json): "Switches" (a list the
// main/WarningItem copies go into, each with "Label" and "State"),
// "CloseButton". The items are named "<kind>Warning" (PopulationWarning,
// ResearchWarning, ConstructionWarning, TripWarning).
class WarningsPopup : public Tarvic::UI::Popup {
public:
    static constexpr const char* Template = "main/WarningsPopup";
    static constexpr const char* ItemTemplate = "main/WarningItem";

    void Toggle(WarningKind kind);

protected:
    void BindContent(Engine::TemplateBinding& binding) override;
    void OnOpened() override;
    void OnClosing() override;

private:
    struct Item {
        WarningKind kind;
        Engine::TextLabel* label = nullptr;
        Engine::TextLabel* state = nullptr;
    };
    void ShowTexts();

    Engine::SceneObject* switches = nullptr;
    std::vector<Item> items;
    Engine::Subscription<> updateLocale;
};

}  // namespace Tarvic::Scripts::UI
