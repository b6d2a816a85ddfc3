#include "ui/tech/TechScreen.h"

#include "core/GlobalRepository.h"
#include "engine/Button.h"
#include "engine/Grid.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "model/NewBadge.h"
#include "ui/tech/SelectCategory.h"
#include "ui/tech/TechCard.h"
#include "ui/tech/Technology.h"

namespace Tarvic::UI::TechScreen {

using Core::GlobalRepository;
using Core::Model::Tech;

void TechScreen::BindContent(Engine::TemplateBinding& binding) {
    binding.Bind("TechGrid", TechGrid)
        .BindView("SelectCategory", selectCategoryBlock)
        .Bind("CardPlace", CardPlace);
}

void TechScreen::Init() {
    selectedCategory = Tech::TechCategory::science;
    selectCategoryBlock->Init(Tech::TechCategory::science, *this);
    Render();
    researchFinished = Engine::Subscription<Core::PointsProcessor::EventResearchFinished>(
        Core::PointsProcessor::ResearchFinished,
        [this](const void* sender, const Core::PointsProcessor::EventResearchFinished& args) {
            OnResearchFinished(sender, args);
        });
}

void TechScreen::Render() {
    ClearList();
    PrepareTechnologiesList();
    RenderTechnologiesList();
    // An empty category has no first item, so the card is left as it is.
    if (!techList.empty())
        RenderActiveTechCard(*techList.front());
}

void TechScreen::PrepareTechnologiesList() {
    const auto& model = GlobalRepository::GameModel;
    if (model == nullptr)
        return;
    // This order is the order of the list: the running research on top, then what is active, then
    // inactive, and finished ones last.
    for (const Tech::TechStatus status : {Tech::TechStatus::inProgress, Tech::TechStatus::active,
                                          Tech::TechStatus::inactive, Tech::TechStatus::finished}) {
        for (Tech* tech : model->GetTechnologies(selectedCategory, status))
            techList.push_back(tech);
    }
}

void TechScreen::RenderTechnologiesList() {
    for (Tech* tech : techList) {
        auto* item = Engine::Templates::Create<Technology>(ItemTemplate, *TechGrid);
        if (item == nullptr)
            continue;  // the template's error is in the log already
        items.push_back(item);
        item->Init(*tech, *this);
    }
    // The record the card shows keeps the selection through a rebuild in a
    // new order; a new category starts at its first item.
    const Tech* shown = techCard != nullptr ? techCard->GetTech() : nullptr;
    for (Technology* item : items) {
        if (item->GetTech() == shown) {
            item->SetSelectedBackground();
            Reveal(*item);
            return;
        }
    }
    if (!items.empty())
        items.front()->SetSelectedBackground();
}

void TechScreen::Reveal(const Technology& item) {
    if (auto* grid = TechGrid->GetComponent<Engine::Grid>())
        grid->Reveal(item.Owner());
}

void TechScreen::ClearList() {
    techList.clear();
    for (Technology* item : items)
        item->Owner().Destroy();
    items.clear();
}

void TechScreen::UpdateList() {
    ClearList();
    PrepareTechnologiesList();
    RenderTechnologiesList();
    const Engine::Scene& scene = GetScene();
    // Inside a frame the mark reaches one frame further: a rebuild during frame 100 stores 101, so
    // IsRebuildingList holds through 101 and ends at 102. Outside a frame it stores 100 and ends
    // at 101.
    rebuiltBeforeFrame = scene.FrameCount() + (scene.IsInFrame() ? 1 : 0);
}

bool TechScreen::IsRebuildingList() const {
    return rebuiltBeforeFrame && GetScene().FrameCount() <= *rebuiltBeforeFrame;
}

void TechScreen::ShowTechnology(Tech& tech) {
    if (tech.Category() != selectedCategory) {
        selectCategoryBlock->Init(tech.Category(), *this);
        SwitchCategory(tech.Category());
    }
    for (Technology* item : items) {
        item->SetSelected(item->GetTech() == &tech);
        if (item->GetTech() == &tech)
            Reveal(*item);
    }
    RenderActiveTechCard(tech);
}

void TechScreen::SwitchCategory(Tech::TechCategory category) {
    // A tap on the current tab keeps the list and the open card as they are.
    if (category == selectedCategory)
        return;
    selectedCategory = category;
    Render();
}

void TechScreen::ResetTechBackgrounds() {
    for (Technology* item : items) {
        item->SetSelected(false);
        item->SetBackground();
    }
}

void TechScreen::RenderActiveTechCard(Tech& tech) {
    if (techCard != nullptr) {
        techCard->Owner().Destroy();
        techCard = nullptr;
    }
    // Statuses are brought up to date before the new card reads them in its Init.
    if (GlobalRepository::GameModel != nullptr)
        GlobalRepository::GameModel->UpdateStatuses();
    techCard = Engine::Templates::Create<TechCard>(CardTemplate, *CardPlace);
    if (techCard != nullptr)
        techCard->Init(tech);
}

void TechScreen::OnResearchFinished(const void*,
                                    const Core::PointsProcessor::EventResearchFinished&) {
    if (Owner().IsDestroyed())
        return;
    UpdateList();
}

void TechScreen::OnClosedByPlayer() {
    Core::Model::NewBadge::Clear(Core::Model::NewBadge::Technologies);
    researchFinished.Reset();
}

void TechScreen::OnClosing() {
    // Destroyed with its parent rather than closed: it must not hear the event after.
    researchFinished.Reset();
}

}  // namespace Tarvic::UI::TechScreen
