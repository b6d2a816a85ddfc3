#pragma once

#include <optional>
#include <vector>

#include "engine/View.h"
#include "model/Activity.h"

namespace Tarvic::Engine {
class Button;
}

namespace Tarvic {

class LootItem;

// The loot of a finished activity: the player picks exactly one item and
// collects it; the others are given up.
//
// Template: an element "LootItems" whose children are the loot slots.
class LootBlock : public Engine::View {
public:
    using ResourceInventoryItem = Core::Model::Activity::ResourceInventoryItem;

    void Init(Core::Model::Activity& activity);
    void SetSelected(const ResourceInventoryItem& model);
    void Collect();

    const std::optional<ResourceInventoryItem>& SelectedItem() const { return selectedItem; }

    std::vector<LootItem*> LootItems;
    Engine::SceneObject* LockedButton = nullptr;
    Engine::Button* CollectButton = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;

private:
    void ResetItemBackgrounds();

    // A copy: collecting empties the loot list the chosen item lived in.
    std::optional<ResourceInventoryItem> selectedItem;
    Core::Model::Activity* activity = nullptr;
};

}  // namespace Tarvic
