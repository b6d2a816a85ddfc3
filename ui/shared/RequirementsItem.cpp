#include "ui/shared/RequirementsItem.h"

#include "core/GlobalRepository.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "model/GameModel.h"
#include "model/Labels.h"
#include "model/ModelMath.h"
#include "platform/Log.h"
#include "ui/shared/Wording.h"

namespace Tarvic::Scripts::UI {

namespace {

using Core::GlobalRepository;
using Core::Model::Labels;

}  // namespace

void RequirementsItem::BindElements(Engine::TemplateBinding& binding) {
    // TextMet and TextUnmet are each bound twice: as the element to show or hide, and as the label
    // that takes the text.
    binding.Bind("ResourceBlock", ResourceBlock)
        .Bind("TextBlock", TextBlock)
        .Bind("TextMet", TextMet)
        .Bind("TextUnmet", TextUnmet)
        .Bind("TextMet", textMetLabel)
        .Bind("TextUnmet", textUnmetLabel)
        .Bind("ResourceIcon", ResourceIcon)
        .Bind("ResourceName", ResourceName)
        .Bind("ResourceAmount", ResourceAmount)
        .Bind("ResourceCheckMet", ResourceCheckMet)
        .Bind("ResourceCheckUnmet", ResourceCheckUnmet);
}

void RequirementsItem::Init(const Requirements& requirements, int requiredPopulation) {
    const int population =
        Core::Model::ModelMath::FloorToInt(GlobalRepository::GameModel->Population());
    RenderText(Tarvic::UI::Wording::Fill(Tarvic::UI::Wording::Text("requirement_population"),
                                         {{"population", std::to_string(population)},
                                          {"required", std::to_string(requiredPopulation)}}),
               requirements.IsPopulationRequirementMet());
}

void RequirementsItem::Init(const Requirements& requirements, Core::Model::Tech::TechLabel tech) {
    const auto* record = GlobalRepository::GameModel->GetTechnologyByLabel(tech);
    // Every label the content names has a record; a broken save may not.
    RenderText(record != nullptr ? record->Name() : std::string(Labels::Name(tech)),
               requirements.IsRequirementMet(tech));
}

void RequirementsItem::Init(const Requirements& requirements,
                            Core::Model::Building::BuildingLabel building) {
    const auto* record = GlobalRepository::GameModel->GetBuildingByLabel(building);
    RenderText(record != nullptr ? record->Name() : std::string(Labels::Name(building)),
               requirements.IsRequirementMet(building));
}

void RequirementsItem::Init(const Requirements& requirements,
                            const ResourceInventoryItem& resourceRequirement) {
    auto& model = *GlobalRepository::GameModel;
    Clear();
    ResourceBlock->SetActive(true);

    const auto* resource = model.GetResourceByLabel(resourceRequirement.label);
    ResourceName->SetText(resource != nullptr
                              ? resource->Name()
                              : std::string(Labels::Name(resourceRequirement.label)));
    // RenderText hides the icon's element, so a slot that last held a text row needs it switched
    // on again.
    ResourceIcon->Owner().SetActive(true);
    if (resource != nullptr)
        ResourceIcon->SetPicture(resource->Image());

    const int stock = model.ResourceInventory().GetAmount(resourceRequirement.label);
    ResourceAmount->SetText(std::to_string(stock) + "/" +
                            std::to_string(resourceRequirement.amount));

    // The check marks follow the requirements' own answer; the stock read above serves only the
    // amount text and the log.
    const bool met = requirements.IsRequirementMet(resourceRequirement);
    Platform::Log::Debug("MET check");
    Platform::Log::Debug(Labels::Name(resourceRequirement.label));
    Platform::Log::Debug(met ? "True" : "False");
    Platform::Log::Debug(std::to_string(stock));

    ResourceCheckMet->SetActive(met);
    ResourceCheckUnmet->SetActive(!met);
}

void RequirementsItem::RenderText(const std::string& text, bool isMet) {
    Clear();
    TextBlock->SetActive(true);
    ResourceIcon->Owner().SetActive(false);
    Engine::SceneObject* chosen = isMet ? TextMet : TextUnmet;
    Engine::SceneObject* other = isMet ? TextUnmet : TextMet;
    // Only the chosen label gets the text. The other may keep an old one, but it stays hidden
    // until a later call chooses it and writes it anew.
    chosen->SetActive(true);
    (isMet ? textMetLabel : textUnmetLabel)->SetText(text);
    other->SetActive(false);
}

void RequirementsItem::Clear() {
    ResourceBlock->SetActive(false);
    TextBlock->SetActive(false);
}

}  // namespace Tarvic::Scripts::UI
