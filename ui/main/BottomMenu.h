#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "engine/View.h"

namespace Tarvic::Engine {
class Button;
}

namespace Tarvic::Scripts::UI {

// The menu bar with the three buttons that open the technology, building and
// activities screens, each with its "new" badge. Badges follow
// Core::Model::NewBadge, polled every frame, so whoever raises or clears one
// sees the badge follow within a frame.
//
// Template (assets/ui/main/BottomMenu.json): buttons "TechnologiesButton",
// "BuildingsButton", "ActivitiesButton"; badges "TechnologiesNew",
// "BuildingsNew", "ActivitiesNew".
class BottomMenu : public Engine::View {
public:
    // Creates one screen under the parent and runs its Init(); set by the main scene.
    using ScreenTemplate = std::function<void(Engine::SceneObject& parent)>;

    // A screen template for the view S built from the template file `name`.
    template <typename S>
    static ScreenTemplate ScreenOf(std::string name) {
        return [name = std::move(name)](Engine::SceneObject& parent) {
            if (S* screen = Engine::Templates::Create<S>(name, parent))
                screen->Init();
        };
    }

    // Each opens one more screen of its kind; a screen already open stays.
    void OpenTechnologyScreen();
    void OpenBuildingsScreen();
    void OpenActivitiescreen();

    Engine::SceneObject* ScreensParent = nullptr;
    ScreenTemplate technologyScreenTemplate;
    ScreenTemplate buildingsScreenTemplate;
    ScreenTemplate activitiesScreenTemplate;

    Engine::SceneObject* BuildingsNew = nullptr;
    Engine::SceneObject* TechnologiesNew = nullptr;
    Engine::SceneObject* ActivitiesNew = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnFrame() override;

private:
    void Open(const ScreenTemplate& screenTemplate, std::string_view type);

    Engine::Button* technologiesButton = nullptr;
    Engine::Button* buildingsButton = nullptr;
    Engine::Button* activitiesButton = nullptr;
};

}  // namespace Tarvic::Scripts::UI
