#pragma once

#include <optional>

#include "engine/View.h"
#include "model/ResourceInventory.h"

namespace Tarvic::Engine {
class Image;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic {

class LootBlock;

// One loot item of a finished activity; tapping it makes it the choice.
//
// The item's own element is the button that picks it.
class LootItem : public Engine::View {
public:
    using ResourceInventoryItem = Core::Model::ResourceInventory::ResourceInventoryItem;

    void Init(const ResourceInventoryItem& model, LootBlock& lootBlock);
    void ShowSelectedBorder(bool isShow);

    const std::optional<ResourceInventoryItem>& Model() const { return model; }

    Engine::Image* Icon = nullptr;
    Engine::TextLabel* Amount = nullptr;
    Engine::SceneObject* SelectedBackground = nullptr;
    Engine::SceneObject* UnselectedBackground = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;

private:
    void OnTap();

    // A copy: collecting empties the loot list it came from.
    std::optional<ResourceInventoryItem> model;
    LootBlock* lootBlock = nullptr;
};

}  // namespace Tarvic
