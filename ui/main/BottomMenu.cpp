#include "ui/main/BottomMenu.h"

#include "engine/Button.h"
#include "model/NewBadge.h"
#include "platform/Log.h"

namespace Tarvic::Scripts::UI {

using Core::Model::NewBadge;

void BottomMenu::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("TechnologiesButton", technologiesButton)
        .Bind("BuildingsButton", buildingsButton)
        .Bind("ActivitiesButton", activitiesButton)
        .Bind("BuildingsNew", BuildingsNew)
        .Bind("TechnologiesNew", TechnologiesNew)
        .Bind("ActivitiesNew", ActivitiesNew);
}

// The handlers read ScreensParent and the factories at tap time, so these may be set after
// binding, as MainScene::Build does.
void BottomMenu::OnBound() {
    technologiesButton->SetOnTap([this] { OpenTechnologyScreen(); });
    buildingsButton->SetOnTap([this] { OpenBuildingsScreen(); });
    activitiesButton->SetOnTap([this] { OpenActivitiescreen(); });
    // Badges stay hidden until the first OnFrame has read the flags.
    BuildingsNew->SetActive(false);
    TechnologiesNew->SetActive(false);
    ActivitiesNew->SetActive(false);
}

void BottomMenu::OnFrame() {
    ActivitiesNew->SetActive(NewBadge::IsRaised(NewBadge::Activities));
    TechnologiesNew->SetActive(NewBadge::IsRaised(NewBadge::Technologies));
    BuildingsNew->SetActive(NewBadge::IsRaised(NewBadge::Buildings));
}

void BottomMenu::OpenTechnologyScreen() {
    Open(technologyScreenTemplate, NewBadge::Technologies);
}

void BottomMenu::OpenBuildingsScreen() {
    Open(buildingsScreenTemplate, NewBadge::Buildings);
}

void BottomMenu::OpenActivitiescreen() {
    Open(activitiesScreenTemplate, NewBadge::Activities);
}

void BottomMenu::Open(const ScreenTemplate& screenTemplate, std::string_view type) {
    if (ScreensParent == nullptr || !screenTemplate) {
        Platform::Log::Error("bottom menu: no " + std::string(type) + " screen to open");
        return;
    }
    screenTemplate(*ScreensParent);
    // After Init: a flag its status refresh raised is cleared too.
    NewBadge::Clear(type);
}

}  // namespace Tarvic::Scripts::UI
