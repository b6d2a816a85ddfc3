/*
 * Shows one loot item as a picture and an amount, and reports a tap to the block that holds it.
 * The block keeps the choice; the slot keeps only its own item and its mark.
 */
#include "ui/activities/LootItem.h"

#include <string>

#include "core/GlobalRepository.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "ui/activities/LootBlock.h"
#include "ui/shared/ItemButton.h"

namespace Tarvic {

void LootItem::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Icon", Icon)
        .Bind("Amount", Amount)
        .Bind("SelectedBackground", SelectedBackground)
        .Bind("UnselectedBackground", UnselectedBackground);
}

void LootItem::OnBound() {
    UI::ItemButton::Bind(Owner(), "LootItem", [this] { OnTap(); });
}

void LootItem::Init(const ResourceInventoryItem& shown, LootBlock& block) {
    ShowSelectedBorder(false);
    model = shown;
    lootBlock = &block;
    const auto& gameModel = Core::GlobalRepository::GameModel;
    // Without a game model, or when the label matches no resource, the icon keeps the picture it
    // already had; the amount is written either way.
    if (gameModel != nullptr) {
        if (const auto* resource = gameModel->GetResourceByLabel(model->label))
            Icon->SetPicture(resource->Image());
    }
    Amount->SetText(std::to_string(model->amount));
}

void LootItem::ShowSelectedBorder(bool isShow) {
    SelectedBackground->SetActive(isShow);
    UnselectedBackground->SetActive(!isShow);
}

void LootItem::OnTap() {
    if (lootBlock == nullptr || !model)
        return;
    // The order matters: SetSelected clears the mark on every slot, so this slot must set its own
    // afterwards.
    lootBlock->SetSelected(*model);
    ShowSelectedBorder(true);
}

}  // namespace Tarvic
