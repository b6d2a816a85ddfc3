/*
 * Keeps the row of tabs in step with the technology screen. Binding wires each tab's button to
 * CategoryButtonClick, which moves the highlight and passes the category on; until Init has given
 * the screen, a tap changes only the tabs.
 */
#include "ui/tech/SelectCategory.h"

#include "engine/Button.h"
#include "ui/tech/SelectCategoryButton.h"
#include "ui/tech/TechScreen.h"

namespace Tarvic::UI::TechScreen {

void SelectCategory::BindElements(Engine::TemplateBinding& binding) {
    binding.BindChildViews("Tabs", buttons);
}

void SelectCategory::OnBound() {
    for (SelectCategoryButton* button : buttons) {
        // A tab whose own binding failed has thrown already.
        button->TabButton->SetOnTap([this, button] { CategoryButtonClick(*button); });
    }
}

// Moves the highlight without calling SwitchCategory, so the screen can call this from its own
// Init and ShowTechnology without being called back.
void SelectCategory::Init(Core::Model::Tech::TechCategory defaultCategory, TechScreen& screen) {
    selectedCategory = defaultCategory;
    techScreen = &screen;
    for (SelectCategoryButton* button : buttons)
        button->SetSelected(button->category == selectedCategory);
}

void SelectCategory::CategoryButtonClick(SelectCategoryButton& button) {
    for (SelectCategoryButton* each : buttons)
        each->SetSelected(false);
    selectedCategory = button.category;
    if (techScreen != nullptr)
        techScreen->SwitchCategory(selectedCategory);
    button.SetSelected(true);
}

}  // namespace Tarvic::UI::TechScreen
