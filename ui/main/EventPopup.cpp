#include "ui/main/EventPopup.h"

#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "ui/shared/EffectsList.h"
#include "ui/shared/ScreenCaptions.h"
#include "ui/shared/Speech.h"
#include "ui/shared/Wording.h"

namespace Tarvic::Scripts::UI {

void EventPopup::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Good", Good)
        .Bind("Bad", Bad)
        .Bind("Name", Name)
        .Bind("Description", Description)
        .BindView("EffectsList", EffectsList)
        .Bind("CloseButton", closeButton);
}

void EventPopup::OnBound() {
    GetScene().Screens().Push(Owner(), Engine::ScreenStack::Kind::Popup);
    Tarvic::UI::ScreenCaptions::Attach(Owner());
    closeButton->SetOnTap([this] { Close(); });
}

void EventPopup::Init(std::shared_ptr<Core::Model::EffectEvent> model) {
    eventModel = std::move(model);
    Good->SetActive(false);
    Bad->SetActive(false);
    (eventModel->IsPositive() ? Good : Bad)->SetActive(true);
    Name->SetText(eventModel->Name());
    Description->SetText(eventModel->Description());
    EffectsList->Render(eventModel->Effects(), eventModel->IsPositive());
    Tarvic::UI::Speech::Of(Owner()).Announce(Tarvic::UI::Wording::Fill(
        Tarvic::UI::Wording::Text("spoken_news"),
        {{"title", eventModel->Name()}, {"text", eventModel->Description()}}));
}

void EventPopup::Close() {
    Owner().Destroy();
}

void EventPopup::OnDestroy() {
    GetScene().Screens().Pop(Owner());
}

}  // namespace Tarvic::Scripts::UI
