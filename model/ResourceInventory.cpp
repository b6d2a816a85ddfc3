/*
 * Keeps resource amounts and tells the current model when they change. Operations first find or
 * create the label's entry, then work on it; the status refresh comes last, so it sees the new
 * amount.
 */
#include "model/ResourceInventory.h"

#include <cstdint>

#include "model/CurrentModel.h"
#include "model/GameModel.h"
#include "model/ModelMath.h"

namespace Tarvic::Core::Model {

namespace {

void RefreshStatuses() {
    // Without a current model there is nothing to refresh.
    if (GameModel* model = CurrentModel())
        model->UpdateStatuses();
}

}  // namespace

ResourceInventory::ResourceInventoryItem& ResourceInventory::getResourceItem(
    Resource::ResourceLabel label) {
    for (const auto& item : inventory) {
        if (item->label == label)
            return *item;
    }
    auto item = std::make_unique<ResourceInventoryItem>();
    item->label = label;
    item->amount = 0;
    inventory.push_back(std::move(item));
    // The entry lives on the heap, so the reference stays valid when the list grows later.
    return *inventory.back();
}

int ResourceInventory::GetAmount(Resource::ResourceLabel label) {
    return getResourceItem(label).amount;
}

void ResourceInventory::AddResource(Resource::ResourceLabel label, int amount) {
    auto& item = getResourceItem(label);
    item.amount = ModelMath::SaturatingAdd(item.amount, amount);
    RefreshStatuses();
}

void ResourceInventory::SubstractResource(Resource::ResourceLabel label, int amount) {
    auto& item = getResourceItem(label);
    if (item.amount >= amount) {
        // Holding 10 and taking 4 leaves 6. A negative amount raises the stock instead, which is
        // where the clamp can apply.
        item.amount = ModelMath::Clamp(static_cast<std::int64_t>(item.amount) -
                                       static_cast<std::int64_t>(amount));
        RefreshStatuses();
    } else {
        // Never below zero; and, unlike a regular subtraction, no refresh.
        item.amount = 0;
    }
}

}  // namespace Tarvic::Core::Model
