#pragma once

#include "core/FrontEnd.h"
#include "engine/View.h"

namespace Tarvic::Core {
class PointsProcessor;
class PopulationManager;
}  // namespace Tarvic::Core

namespace Tarvic::Scripts::UI {

class SettingsPopup;

// The gear on the main screen: opens the settings pop-up under the main
// screen's pop-up place, also for a file the front end offers while the main
// screen is shown. Template: assets/ui/main/SettingsButton.json, a button.
class SettingsButton : public Engine::View, public Core::FrontEnd::FileTaker {
public:
    // The gear of the main screen on show, if any.
    static SettingsButton* Current() { return current; }

    // The pop-up, opened when it is not open yet; nullptr when it cannot be built.
    SettingsPopup* OpenPopup();

    // Whose ticks an export of the running game carries; set by the main scene.
    Core::PointsProcessor* pointsProcessor = nullptr;
    Core::PopulationManager* populationManager = nullptr;

    bool TakeFile(const std::string& name, const std::string* bytes,
                  const Platform::Failure& failure) override;
    bool WantsFile() const override;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnDestroy() override;

private:
    static SettingsButton* current;
};

}  // namespace Tarvic::Scripts::UI
