#include "ui/activities/ActivitiesScreen.h"

#include "core/GlobalRepository.h"
#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "model/NewBadge.h"
#include "ui/activities/ActivityCard.h"
#include "ui/activities/ActivityItem.h"

namespace Tarvic {

using Core::GlobalRepository;
using Core::Model::Activity;

void ActivitiesScreen::BindContent(Engine::TemplateBinding& binding) {
    binding.Bind("ItemsGrid", ItemsGrid).Bind("CardPlace", CardPlace);
}

void ActivitiesScreen::Init() {
    if (GlobalRepository::GameModel == nullptr)
        return;
    // Must come before PrepareItems(), which sorts the activities by these statuses.
    GlobalRepository::GameModel->UpdateStatuses();
    PrepareItems();
    RenderItems();
    if (!activities.empty())
        RenderCard(*activities.front());
}

// Uses the model without a null check; Init() has made sure of it.
void ActivitiesScreen::PrepareItems() {
    const auto& model = *GlobalRepository::GameModel;
    activities = model.GetNonStatusActivities(Activity::ActivityStatus::inactive);
    for (Activity* activity : model.GetActivities(Activity::ActivityStatus::inactive))
        activities.push_back(activity);
}

void ActivitiesScreen::RenderItems() {
    for (Activity* activity : activities) {
        auto* item = Engine::Templates::Create<ActivityItem>(ItemTemplate, *ItemsGrid);
        // A skipped item makes activitiesItems shorter than activities, so never pair the two by
        // index.
        if (item == nullptr)
            continue;  // the template's error is in the log already
        activitiesItems.push_back(item);
        item->Init(*activity, *this);
    }
    ResetItemBackgrounds();
    if (!activitiesItems.empty())
        activitiesItems.front()->ShowSelectedBorder(true);
}

void ActivitiesScreen::RenderCard(Activity& model) {
    // Cleared before the new card is created, so a failed creation leaves null and not a pointer
    // to the destroyed card.
    if (activityCard != nullptr) {
        activityCard->Owner().Destroy();
        activityCard = nullptr;
    }
    if (GlobalRepository::GameModel != nullptr)
        GlobalRepository::GameModel->UpdateStatuses();
    activityCard = Engine::Templates::Create<ActivityCard>(CardTemplate, *CardPlace);
    if (activityCard != nullptr)
        activityCard->Init(model);
}

void ActivitiesScreen::ShowActivity(Activity& activity) {
    ResetItemBackgrounds();
    for (ActivityItem* item : activitiesItems) {
        // Matches by address, so the argument must be the model's own object, not a copy.
        if (item->GetActivity() == &activity)
            item->ShowSelectedBorder(true);
    }
    RenderCard(activity);
}

void ActivitiesScreen::ResetItemBackgrounds() {
    for (ActivityItem* item : activitiesItems)
        item->ShowSelectedBorder(false);
}

void ActivitiesScreen::OnClosedByPlayer() {
    // The badge stays while loot waits to be collected.
    const auto& model = GlobalRepository::GameModel;
    if (model == nullptr || model->GetActivities(Activity::ActivityStatus::finished).empty())
        Core::Model::NewBadge::Clear(Core::Model::NewBadge::Activities);
}

}  // namespace Tarvic
