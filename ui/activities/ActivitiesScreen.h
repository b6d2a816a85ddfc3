#pragma once

#include <string>
#include <vector>

#include "model/Activity.h"
#include "ui/shared/ScreenView.h"

namespace Tarvic {

class ActivityCard;
class ActivityItem;

// The activities screen: the activities that can run first, the locked ones
// after, and one card. Opened by the bottom menu, which creates it from
// ScreenTemplate and calls Init().
class ActivitiesScreen : public UI::ScreenView {
public:
    static constexpr const char* ScreenTemplate = "activities_screen";
    static constexpr const char* ItemTemplate = "activities_screen_item";
    static constexpr const char* CardTemplate = "activities_screen_card";

    void Init();
    void RenderCard(Core::Model::Activity& model);
    void ResetItemBackgrounds();
    // Selects the activity's item and shows its card (a tap elsewhere that
    // opens this screen on one activity).
    void ShowActivity(Core::Model::Activity& activity);

    const std::vector<Core::Model::Activity*>& Activities() const { return activities; }
    const std::vector<ActivityItem*>& Items() const { return activitiesItems; }
    ActivityCard* Card() const { return activityCard; }

    Engine::SceneObject* ItemsGrid = nullptr;
    Engine::SceneObject* CardPlace = nullptr;

protected:
    void BindContent(Engine::TemplateBinding& binding) override;
    void OnClosedByPlayer() override;

private:
    void PrepareItems();
    void RenderItems();

    ActivityCard* activityCard = nullptr;
    std::vector<Core::Model::Activity*> activities;
    std::vector<ActivityItem*> activitiesItems;
};

}  // namespace Tarvic
