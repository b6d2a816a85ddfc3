#pragma once

#include "engine/View.h"
#include "model/Tech.h"

namespace Tarvic::Engine {
class Button;
}

namespace Tarvic::UI::TechScreen {

// One category tab. Its category comes from the template:
//   "data": { "category": "science" }
// and the tab's own element carries the button that SelectCategory binds.
class SelectCategoryButton : public Engine::View {
public:
    void SetSelected(bool isSelected);

    Core::Model::Tech::TechCategory category = Core::Model::Tech::TechCategory::science;
    Engine::SceneObject* Selected = nullptr;
    Engine::SceneObject* NotSelected = nullptr;
    Engine::Button* TabButton = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
};

}  // namespace Tarvic::UI::TechScreen
