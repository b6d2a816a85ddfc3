/*
 * Prepares one category tab: finds its button, reads its category from the template data, and
 * swaps two elements to show whether it is selected. A tab without a valid category throws at
 * binding instead of falling back to the default one.
 */
#include "ui/tech/SelectCategoryButton.h"

#include <string>

#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/TemplateData.h"
#include "engine/TemplateError.h"
#include "model/Labels.h"
#include "ui/shared/ItemButton.h"

namespace Tarvic::UI::TechScreen {

using Core::Model::Labels;
using Core::Model::Tech;

void SelectCategoryButton::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Selected", Selected).Bind("NotSelected", NotSelected);
}

void SelectCategoryButton::OnBound() {
    const std::string where = "SelectCategoryButton on \"" + Owner().Path() + "\": ";
    // SelectCategory gives the tap its operation.
    TabButton = &UI::ItemButton::Bind(Owner(), "SelectCategoryButton", {});
    const auto* data = Owner().GetComponent<Engine::TemplateData>();
    const auto name = data != nullptr ? data->Get("category") : std::nullopt;
    if (!name)
        throw Engine::TemplateError(where + "no \"category\" in the tab's data");
    const auto parsed = Labels::Parse<Tech::TechCategory>(*name);
    if (!parsed)
        throw Engine::TemplateError(where + "unknown category \"" + *name + "\"");
    category = *parsed;
}

void SelectCategoryButton::SetSelected(bool isSelected) {
    // Exactly one of the two elements is on after each call.
    Selected->SetActive(isSelected);
    NotSelected->SetActive(!isSelected);
}

}  // namespace Tarvic::UI::TechScreen
