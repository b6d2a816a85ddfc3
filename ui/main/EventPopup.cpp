#include "ui/main/EventPopup.h"

#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "ui/shared/EffectsList.h"
#include "ui/shared/Speech.h"
#include "ui/shared/Wording.h"

namespace Tarvic::Scripts::UI {

void EventPopup::BindContent(Engine::TemplateBinding& binding) {
    binding.Bind("Good", Good)
        .Bind("Bad", Bad)
        .Bind("Name", Name)
        .Bind("Description", Description)
        .BindView("EffectsList", EffectsList);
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

}  // namespace Tarvic::Scripts::UI
