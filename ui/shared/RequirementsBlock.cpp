#include "ui/shared/RequirementsBlock.h"

#include "engine/Layout.h"
#include "engine/SceneObject.h"
#include "engine/TemplateError.h"
#include "engine/VerticalList.h"
#include "ui/shared/RequirementsItem.h"

namespace Tarvic::Scripts::UI {

void RequirementsBlock::BindElements(Engine::TemplateBinding& binding) {
    binding.BindChildViews("Slots", slots);
}

// Init uses slot 0 without checking for null, so a template with no rows has to fail here, at
// binding.
void RequirementsBlock::OnBound() {
    if (slots.empty())
        throw Engine::TemplateError("RequirementsBlock on \"" + Owner().Path() +
                                    "\": \"Slots\" holds no row");
}

void RequirementsBlock::Clear() {
    for (RequirementsItem* slot : slots)
        slot->Owner().SetActive(false);
    FitHeight();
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
    // A population need takes slot 0 and the next kind starts at slot 1; without one, the first
    // technology takes slot 0.
    if (requirements.Population() >= 1) {
        ShowSlot(0)->Init(requirements, requirements.Population());
        next = 1;
    }
    for (const auto label : requirements.Technologies()) {
        if (RequirementsItem* slot = ShowSlot(next))
            slot->Init(requirements, label);
        // Moves on even when no slot was left: ShowSlot then keeps giving nullptr and the
        // remaining rows are skipped.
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
    FitHeight();
}

void RequirementsBlock::FitHeight() {
    // The card's body is a list: the block takes the room of its shown rows,
    // so that what follows it sits right under the last one.
    auto* own = Owner().GetComponent<Engine::Layout>();
    if (own == nullptr || slots.empty())
        return;
    const Engine::SceneObject* parent = slots.front()->Owner().Parent();
    const auto* list = parent != nullptr ? parent->GetComponent<Engine::VerticalList>() : nullptr;
    const float spacing = list != nullptr ? list->Spacing() : 0.0f;
    float height = 0.0f;
    int shown = 0;
    for (RequirementsItem* slot : slots) {
        if (!slot->Owner().IsActiveSelf())
            continue;
        const auto* row = slot->Owner().GetComponent<Engine::Layout>();
        height += (row != nullptr ? row->LaidSize().y : 0.0f) + (shown > 0 ? spacing : 0.0f);
        ++shown;
    }
    own->SetSize({own->Size().x, height});
}

}  // namespace Tarvic::Scripts::UI
