#include "ui/shared/RequirementsBlock.h"

#include "engine/SceneObject.h"
#include "engine/TemplateError.h"
#include "ui/shared/RequirementsItem.h"

namespace Tarvic::Scripts::UI {

void RequirementsBlock::BindElements(Engine::TemplateBinding& binding) {
    binding.BindChildViews("Slots", slots);
}

void RequirementsBlock::OnBound() {
    if (slots.empty())
        throw Engine::TemplateError("RequirementsBlock on \"" + Owner().Path() +
                                    "\": \"Slots\" holds no row");
}

void RequirementsBlock::Clear() {
    for (RequirementsItem* slot : slots)
        slot->Owner().SetActive(false);
}

RequirementsItem* RequirementsBlock::ShowSlot(std::size_t index) {
    if (index >= slots.size())
        return nullptr;
    slots[index]->Owner().SetActive(true);
    return slots[index];
}

void RequirementsBlock::Init(const Core::Model::Requirements& requirements) {
    Clear();
    std::size_t next = 0;
    if (requirements.Population() >= 1) {
        ShowSlot(0)->Init(requirements, requirements.Population());
        next = 1;
    }
    for (const auto label : requirements.Technologies()) {
        if (RequirementsItem* slot = ShowSlot(next))
            slot->Init(requirements, label);
        ++next;
    }
    for (const auto label : requirements.Buildings()) {
        if (RequirementsItem* slot = ShowSlot(next))
            slot->Init(requirements, label);
        ++next;
    }
    for (const auto& item : requirements.Resources()) {
        if (RequirementsItem* slot = ShowSlot(next))
            slot->Init(requirements, *item);
        ++next;
    }
}

}  // namespace Tarvic::Scripts::UI
