#pragma once

#include "engine/View.h"
#include "model/Activity.h"
#include "ui/shared/Watched.h"

namespace Tarvic::Engine {
class Image;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic {

class ActivitiesScreen;

// One activity in the screen's list. Polls its activity every frame and
// redraws in full when the status differs from the one it drew.
//
// The item's own element is the button that selects it.
class ActivityItem : public Engine::View {
public:
    void Init(Core::Model::Activity& activity, ActivitiesScreen& activitiesScreen);
    void ShowSelectedBorder(bool isShow);

    Core::Model::Activity* GetActivity() const { return activity; }
    bool IsSelected() const { return selected; }

    Engine::SceneObject* SelectedBorder = nullptr;
    Engine::SceneObject* UnselectedBorder = nullptr;
    Engine::SceneObject* InactiveBackground = nullptr;
    Engine::Image* ImageBackground = nullptr;
    Engine::TextLabel* Name = nullptr;
    Engine::TextLabel* ShadowName = nullptr;
    Engine::SceneObject* StatusIconInProgress = nullptr;
    Engine::SceneObject* StatusIconInactive = nullptr;
    Engine::SceneObject* StatusIconFinished = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnFrame() override;

private:
    void Render();
    void OnTap();

    Core::Model::Activity* activity = nullptr;
    ActivitiesScreen* activitiesScreen = nullptr;
    // Kept through redraws: a status change does not move the selection.
    bool selected = false;
    UI::Watched<Core::Model::Activity::ActivityStatus> currentStatus{
        Core::Model::Activity::ActivityStatus::inactive};
};

}  // namespace Tarvic
