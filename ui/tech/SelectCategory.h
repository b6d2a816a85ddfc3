#pragma once

#include <vector>

#include "engine/View.h"
#include "model/Tech.h"

namespace Tarvic::UI::TechScreen {

class SelectCategoryButton;
class TechScreen;

// The row of category tabs over the technology list.
//
// Template: an element "Tabs" whose children are the tabs (SelectCategoryButton).
class SelectCategory : public Engine::View {
public:
    void Init(Core::Model::Tech::TechCategory defaultCategory, TechScreen& techScreen);
    void CategoryButtonClick(SelectCategoryButton& button);

    std::vector<SelectCategoryButton*> buttons;
    Core::Model::Tech::TechCategory selectedCategory = Core::Model::Tech::TechCategory::science;
    TechScreen* techScreen = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
};

}  // namespace Tarvic::UI::TechScreen
