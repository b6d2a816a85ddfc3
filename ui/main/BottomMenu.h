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
// activities screens, each with its "new" badge. Badges follow the settings
// flags "menu_buttons_new_<type>", polled every frame, so whoever raises or
// clears a flag sees the badge follow within a frame.
//
// Template (assets/ui/main/BottomMenu.json): buttons "TechnologiesButton",
// "BuildingsButton", "ActivitiesButton"; badges "TechnologiesNew",
// "BuildingsNew", "ActivitiesNew".
class BottomMenu : public Engine::View {
public:
    // Creates one screen under the parent and runs its Init(); set by the main scene.
    using ScreenTemplate = std::function<void(Engine::SceneObject& parent)>;

    static constexpr std::string_view Technologies = "technologies";
    static constexpr std::string_view Buildings = "buildings";
    static constexpr std::string_view Activities = "activities";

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

    // "menu_buttons_new_" + type holds exactly 1.
    static bool IsShowNew(std::string_view type);
    // Writes 0 under the type's key and saves the settings at once.
    static void ResetNew(std::string_view type);
    static std::string KeyOf(std::string_view type);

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
