#pragma once

#include <string>

#include "engine/View.h"
#include "model/Building.h"
#include "model/Requirements.h"
#include "model/Tech.h"

namespace Tarvic::Engine {
class Image;
class SceneObject;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI {

// One row of a requirements block: a text row (population, a technology, a
// building) drawn met or unmet, or a resource row with icon, name, stock and
// need. A snapshot: it reads the model only while it is filled.
//
// Template (assets/ui/shared/RequirementsItem.json): "TextBlock" holding
// "TextMet" and "TextUnmet" (text labels); "ResourceBlock" holding
// "ResourceIcon" (image), "ResourceName", "ResourceAmount" (text labels),
// "ResourceCheckMet" and "ResourceCheckUnmet".
class RequirementsItem : public Engine::View {
public:
    using Requirements = Core::Model::Requirements;
    using ResourceInventoryItem = Core::Model::Requirements::ResourceInventoryItem;

    void Init(const Requirements& requirements, int requiredPopulation);
    void Init(const Requirements& requirements, Core::Model::Tech::TechLabel tech);
    void Init(const Requirements& requirements, Core::Model::Building::BuildingLabel building);
    void Init(const Requirements& requirements, const ResourceInventoryItem& resourceRequirement);

    void RenderText(const std::string& text, bool isMet);
    void Clear();

    Engine::SceneObject* ResourceBlock = nullptr;
    Engine::SceneObject* TextBlock = nullptr;
    Engine::SceneObject* TextMet = nullptr;
    Engine::SceneObject* TextUnmet = nullptr;
    Engine::Image* ResourceIcon = nullptr;
    Engine::TextLabel* ResourceName = nullptr;
    Engine::TextLabel* ResourceAmount = nullptr;
    Engine::SceneObject* ResourceCheckMet = nullptr;
    Engine::SceneObject* ResourceCheckUnmet = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;

private:
    Engine::TextLabel* textMetLabel = nullptr;
    Engine::TextLabel* textUnmetLabel = nullptr;
};

}  // namespace Tarvic::Scripts::UI
