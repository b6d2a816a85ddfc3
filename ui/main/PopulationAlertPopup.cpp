#include "ui/main/PopulationAlertPopup.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "services/PopulationAlert.h"
#include "ui/shared/Speech.h"
#include "ui/shared/Wording.h"

namespace Tarvic::Scripts::UI::MainScreen {

void PopulationAlertPopup::BindContent(Engine::TemplateBinding& binding) {
    binding.Bind("PositiveIcon", PositiveIcon)
        .Bind("NegativeIcon", NegativeIcon)
        .Bind("Title", Title)
        .Bind("Text", Text);
}

void PopulationAlertPopup::Init(PopulationAlertType alertType) {
    PositiveIcon->SetActive(false);
    NegativeIcon->SetActive(false);
    const auto show = [this, alertType](Engine::SceneObject* icon, const char* key) {
        icon->SetActive(true);
        // Each turn of the food balance has a picture of its own.
        if (auto* image = icon->GetComponent<Engine::Image>())
            image->SetPicturePath(PicturePrefix + std::string(Core::AlertTypeName(alertType)));
        const std::string prefix = std::string("population_alert_") + key;
        Title->SetText(Tarvic::UI::Wording::Text(prefix + "_title"));
        Text->SetText(Tarvic::UI::Wording::Text(prefix + "_text"));
    };
    switch (alertType) {
        case PopulationAlertType::growing:
            show(PositiveIcon, "growing");
            break;
        case PopulationAlertType::decreasing:
            show(NegativeIcon, "decreasing");
            break;
        case PopulationAlertType::growingToStable:
            show(NegativeIcon, "growingToStable");
            break;
        case PopulationAlertType::decreasingToStable:
            show(PositiveIcon, "decreasingToStable");
            break;
        case PopulationAlertType::none:
        case PopulationAlertType::populationLimit:
            // Both icons stay hidden; the texts keep what the template holds.
            break;
    }
    // The tribe stops growing: said at once, over whatever is being read.
    if (!Title->Text().empty())
        Tarvic::UI::Speech::Of(Owner()).Announce(
            Tarvic::UI::Wording::Fill(Tarvic::UI::Wording::Text("spoken_news"),
                                      {{"title", Title->Text()}, {"text", Text->Text()}}),
            true);
}

}  // namespace Tarvic::Scripts::UI::MainScreen
