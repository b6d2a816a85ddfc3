/*
 * Fills a fixed row of slots with an activity's loot and turns one pick into a collect. A tapped
 * slot calls SetSelected, which stores the item and swaps the locked button for the real one;
 * tapping that button runs Collect on the stored item.
 */
#include "ui/activities/LootBlock.h"

#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/TemplateError.h"
#include "ui/activities/LootItem.h"

namespace Tarvic {

void LootBlock::BindElements(Engine::TemplateBinding& binding) {
    binding.BindChildViews("LootItems", LootItems)
        .Bind("LockedButton", LockedButton)
        .Bind("CollectButton", CollectButton);
}

// A template without slots is rejected at binding, since with nothing to pick the collect button
// could never appear.
void LootBlock::OnBound() {
    if (LootItems.empty())
        throw Engine::TemplateError("LootBlock on \"" + Owner().Path() +
                                    "\": \"LootItems\" holds no slot");
    CollectButton->SetOnTap([this] { Collect(); });
}

void LootBlock::Init(Core::Model::Activity& shown) {
    activity = &shown;
    LockedButton->SetActive(true);
    CollectButton->Owner().SetActive(false);
    const auto& loot = activity->GetLoot();
    // Goes by slots, not by loot: with three slots and two items, slots 0 and 1 are filled and
    // slot 2 is hidden.
    for (std::size_t i = 0; i < LootItems.size(); ++i) {
        LootItem& slot = *LootItems[i];
        if (i < loot.size()) {
            slot.Owner().SetActive(true);
            slot.Init(*loot[i], *this);
        } else {
            slot.Owner().SetActive(false);
        }
    }
}

void LootBlock::SetSelected(const ResourceInventoryItem& model) {
    selectedItem = model;
    // Clears the marks of all slots, the picked one too; the slot draws its own mark after this
    // call returns.
    ResetItemBackgrounds();
    LockedButton->SetActive(false);
    CollectButton->Owner().SetActive(true);
}

void LootBlock::ResetItemBackgrounds() {
    for (LootItem* item : LootItems)
        item->ShowSelectedBorder(false);
}

void LootBlock::Collect() {
    if (activity == nullptr || !selectedItem)
        return;  // the button shows only after a pick
    activity->CollectLoot(*selectedItem);
}

}  // namespace Tarvic
