#include "ui/main/EndingPopup.h"

#include "core/GlobalRepository.h"
#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/TemplateBinding.h"
#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "model/GameModel.h"
#include "ui/chronicle/ChronicleScreen.h"
#include "ui/main/NewTribePopup.h"

namespace Tarvic::Scripts::UI {

bool EndingPopup::IsDue() {
    const auto* model = Core::GlobalRepository::GameModel.get();
    if (model == nullptr)
        return false;
    using Core::Model::Building;
    for (const auto& tech : model->GetTechnologies()) {
        if (tech->Status() != Core::Model::Tech::TechStatus::finished)
            return false;
    }
    for (const auto& building : model->GetBuildings()) {
        if (building->Status() != Building::BuildingStatus::finished)
            return false;
        for (const auto& upgrade : building->Upgrades()) {
            if (upgrade->Status() != Building::BuildingStatus::finished)
                return false;
        }
    }
    return true;
}

void EndingPopup::BindContent(Engine::TemplateBinding& binding) {
    binding.Bind("Figures", figures).Bind("NewTribeButton", newTribeButton);
}

void EndingPopup::OnOpened() {
    newTribeButton->SetOnTap([this] { StartNewTribe(); });
}

void EndingPopup::StartNewTribe() {
    if (Engine::SceneObject* place = Owner().Parent())
        NewTribePopup::Open(*place, currentGame);
}

void EndingPopup::Init() {
    // The figures as the chronicle words them, but for its heading.
    auto lines = Tarvic::UI::Chronicle::ChronicleScreen::FigureLines();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (auto* row = Engine::Templates::Instantiate(LineTemplate, *figures)) {
            if (auto* label = row->GetComponent<Engine::TextLabel>())
                label->SetText(lines[i]);
        }
    }
}

}  // namespace Tarvic::Scripts::UI
