#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "model/Resource.h"

namespace Tarvic::Core::Model {

// The player's stock: at most one entry per resource, created on first use
// (reads included), so the list grows in the order labels were first touched.
class ResourceInventory {
public:
    // A label and an amount: a stock entry, a resource requirement or a loot item.
    class ResourceInventoryItem {
    public:
        Resource::ResourceLabel label = Resource::ResourceLabel::wood;
        int amount = 0;

        static constexpr std::string_view StoredClassName = "ResourceInventoryItem";
        template <typename Archive>
        void StoredFields(Archive& archive) {
            archive.Field("label", label);
            archive.Field("amount", amount);
        }
    };

    const std::vector<std::unique_ptr<ResourceInventoryItem>>& Inventory() const {
        return inventory;
    }

    // The amount held; creates an entry of 0 when the label has none.
    int GetAmount(Resource::ResourceLabel label);
    // Adds whatever the sign, then refreshes every status (which saves).
    void AddResource(Resource::ResourceLabel label, int amount);
    // Takes the amount and refreshes when the stock covers it; otherwise empties
    // the entry and does nothing more.
    void SubstractResource(Resource::ResourceLabel label, int amount);

    static constexpr std::string_view StoredClassName = "ResourceInventory";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("inventory", inventory);
    }

private:
    ResourceInventoryItem& getResourceItem(Resource::ResourceLabel label);

    std::vector<std::unique_ptr<ResourceInventoryItem>> inventory;
};

}  // namespace Tarvic::Core::Model
