#include "ui/tech/Technology.h"

#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/Spoken.h"
#include "engine/TextLabel.h"
#include "model/Labels.h"
#include "ui/shared/ItemButton.h"
#include "ui/shared/ProgressBar.h"
#include "ui/shared/Speech.h"
#include "ui/tech/TechScreen.h"

namespace Tarvic::UI::TechScreen {

using Status = Core::Model::Tech::TechStatus;

void Technology::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("OpenedCard", OpenedCard)
        .Bind("ClosedCard", ClosedCard)
        .Bind("ActiveBackground", ActiveBackground)
        .Bind("InactiveBackground", InactiveBackground)
        .Bind("FinishedBackground", FinishedBackground)
        .Bind("ClosedName", ClosedName)
        .Bind("Name", Name)
        .Bind("Icon", Icon)
        .Bind("Description", Description)
        .BindView("ProgressBar", ProgressBar)
        .Bind("FinishedCheck", FinishedCheck);
}

void Technology::OnBound() {
    UI::ItemButton::Bind(Owner(), "Technology", [this] { OnTap(); });
}

void Technology::Init(Core::Model::Tech& shown, TechScreen& screen) {
    // Only addresses are kept, so the technology and the screen must outlive this item's frames
    // and taps.
    tech = &shown;
    techScreen = &screen;
    // Named after its technology, so that a scripted tap can pick it.
    Owner().SetName(std::string(Core::Model::Labels::Name(shown.Label())));
    currentStatus.Reset(tech->Status());
    Render();
}

void Technology::Render() {
    OpenedCard->SetActive(false);
    ClosedCard->SetActive(false);
    FinishedCheck->SetActive(false);
    if (tech->Status() == Status::inactive)
        RenderClosed();
    else
        RenderOpened();
    ActiveBackground->SetActive(selected);
    UI::Speech::Of(Owner()).SetState(
        tech->Status() == Status::inactive ? UI::Speech::Locked(tech->Requirements()) : "");
}

void Technology::RenderClosed() {
    ClosedCard->SetActive(true);
    ClosedName->SetText(tech->Name());
}

void Technology::RenderOpened() {
    OpenedCard->SetActive(true);
    ProgressBar->Owner().SetActive(false);
    SetBackground();
    Name->SetText(tech->Name());
    Icon->SetPicture(tech->Image());
    Description->SetText(tech->Description());
    if (tech->Status() == Status::inProgress) {
        Description->Owner().SetActive(false);
        ProgressBar->Owner().SetActive(true);
        UI::Speech::Of(ProgressBar->Owner()).SetName(tech->Name());
        ProgressBar->SetValue(tech->GeneratedSearchPoints(),
                              static_cast<float>(tech->ResearchPoints()),
                              Scripts::UI::ProgressBar::ResearchSpeed(GetScene()));
    } else if (tech->Status() == Status::finished) {
        Description->Owner().SetActive(true);
    }
}

void Technology::SetBackground() {
    if (tech->Status() == Status::inactive)
        return;
    ActiveBackground->SetActive(false);
    InactiveBackground->SetActive(false);
    FinishedBackground->SetActive(false);
    if (tech->Status() == Status::finished) {
        FinishedBackground->SetActive(true);
        FinishedCheck->SetActive(true);
    } else {
        InactiveBackground->SetActive(true);
    }
    // Selection adds to the status background instead of replacing it: a selected, finished item
    // has both FinishedBackground and ActiveBackground on.
    ActiveBackground->SetActive(selected);
}

void Technology::SetSelectedBackground() {
    SetSelected(true);
}

void Technology::SetSelected(bool isSelected) {
    selected = isSelected;
    ActiveBackground->SetActive(selected);
}

void Technology::OnFrame() {
    if (tech == nullptr)
        return;
    // Points grow without a status change, so the bar can't wait for Render.
    if (tech->Status() == Status::inProgress)
        ProgressBar->SetValue(tech->GeneratedSearchPoints(),
                              static_cast<float>(tech->ResearchPoints()),
                              Scripts::UI::ProgressBar::ResearchSpeed(GetScene()));
    if (currentStatus.Update(tech->Status()))
        Render();
}

void Technology::OnTap() {
    if (techScreen == nullptr || tech == nullptr)
        return;
    // Aimed at the list as it was drawn before it was rebuilt in a new order.
    if (techScreen->IsRebuildingList())
        return;
    techScreen->ResetTechBackgrounds();
    SetSelectedBackground();
    techScreen->Reveal(*this);
    techScreen->RenderActiveTechCard(*tech);
}

}  // namespace Tarvic::UI::TechScreen
