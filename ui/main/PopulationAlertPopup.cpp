#include "ui/main/PopulationAlertPopup.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "services/PopulationAlert.h"
#include "ui/shared/ScreenCaptions.h"

namespace Tarvic::Scripts::UI::MainScreen {

void PopulationAlertPopup::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("PositiveIcon", PositiveIcon)
        .Bind("NegativeIcon", NegativeIcon)
        .Bind("Title", Title)
        .Bind("Text", Text)
        .Bind("CloseButton", closeButton);
}

void PopulationAlertPopup::OnBound() {
    GetScene().Screens().Push(Owner(), Engine::ScreenStack::Kind::Popup);
    Tarvic::UI::ScreenCaptions::Attach(Owner());
    closeButton->SetOnTap([this] { Close(); });
}

void PopulationAlertPopup::Init(PopulationAlertType alertType) {
    PositiveIcon->SetActive(false);
    NegativeIcon->SetActive(false);
    const auto show = [this, alertType](Engine::SceneObject* icon, const char* title,
                                        const char* text) {
        icon->SetActive(true);
        // Each turn of the food balance has a picture of its own.
        if (auto* image = icon->GetComponent<Engine::Image>())
            image->SetPicturePath(PicturePrefix + std::string(Core::AlertTypeName(alertType)));
        Title->SetText(title);
        Text->SetText(text);
    };
    switch (alertType) {
        case PopulationAlertType::growing:
            show(PositiveIcon, "Food production is huge!",
                 "Our people are happy, lots of food produced, newcomers will arrive!");
            break;
        case PopulationAlertType::decreasing:
            show(NegativeIcon, "People are starving!",
                 "Bad news! We consume more food than we produce, people leave in search of a "
                 "better life.");
            break;
        case PopulationAlertType::growingToStable:
            show(NegativeIcon, "We need more food!",
                 "Food production at the consumption level. This is not good!");
            break;
        case PopulationAlertType::decreasingToStable:
            show(PositiveIcon, "Food production increaced",
                 "The situation is not so bad, we can feed ourselves. However, do not expect new "
                 "tenants to come to us.");
            break;
        case PopulationAlertType::none:
        case PopulationAlertType::populationLimit:
            // Both icons stay hidden; the texts keep what the template holds.
            break;
    }
}

void PopulationAlertPopup::Close() {
    Owner().Destroy();
}

void PopulationAlertPopup::OnDestroy() {
    GetScene().Screens().Pop(Owner());
}

}  // namespace Tarvic::Scripts::UI::MainScreen
