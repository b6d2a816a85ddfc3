#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/PointsProcessor.h"
#include "engine/Event.h"
#include "model/Tech.h"
#include "ui/shared/ScreenView.h"

namespace Tarvic::UI::TechScreen {

class SelectCategory;
class TechCard;
class Technology;

// The technology screen: the technologies of one category, one card, the
// category tabs. Opened by the bottom menu, which creates it from
// ScreenTemplate and calls Init().
class TechScreen : public ScreenView {
public:
    static constexpr const char* ScreenTemplate = "tech_screen";
    static constexpr const char* ItemTemplate = "tech_screen_item";
    static constexpr const char* CardTemplate = "tech_screen_card";

    void Init();
    void RenderActiveTechCard(Core::Model::Tech& tech);
    void ResetTechBackgrounds();
    // Scrolls the list so that the item's row is seen whole: a larger text
    // size gives the list fewer rows than it has.
    void Reveal(const Technology& item);
    // Rebuilds the list and the card when the category is another one.
    void SwitchCategory(Core::Model::Tech::TechCategory category);
    // Shows the technology's category with its card (a tap elsewhere that
    // opens this screen on one technology).
    void ShowTechnology(Core::Model::Tech& tech);
    // True from a rebuild of the list during a frame (a research finished)
    // until the next frame: a tap in between was aimed at the old order.
    bool IsRebuildingList() const;

    Core::Model::Tech::TechCategory SelectedCategory() const { return selectedCategory; }
    const std::vector<Core::Model::Tech*>& TechList() const { return techList; }
    const std::vector<Technology*>& Items() const { return items; }
    TechCard* Card() const { return techCard; }

    Engine::SceneObject* TechGrid = nullptr;
    SelectCategory* selectCategoryBlock = nullptr;
    Engine::SceneObject* CardPlace = nullptr;

protected:
    void BindContent(Engine::TemplateBinding& binding) override;
    void OnClosedByPlayer() override;
    void OnClosing() override;

private:
    void Render();
    void UpdateList();
    void PrepareTechnologiesList();
    void RenderTechnologiesList();
    void ClearList();
    void OnResearchFinished(const void* sender,
                            const Core::PointsProcessor::EventResearchFinished& args);

    TechCard* techCard = nullptr;
    std::vector<Core::Model::Tech*> techList;
    std::vector<Technology*> items;
    Core::Model::Tech::TechCategory selectedCategory = Core::Model::Tech::TechCategory::science;
    Engine::Subscription<Core::PointsProcessor::EventResearchFinished> researchFinished;
    // The scene's frame count once the frame that rebuilt the list is over.
    std::optional<std::uint64_t> rebuiltBeforeFrame;
};

}  // namespace Tarvic::UI::TechScreen
