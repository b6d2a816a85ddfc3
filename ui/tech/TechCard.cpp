#include "ui/tech/TechCard.h"

#include <cstdlib>

#include "core/GlobalRepository.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/SceneObject.h"
#include "engine/Spoken.h"
#include "engine/TemplateData.h"
#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "ui/shared/EffectsList.h"
#include "ui/shared/ProgressBar.h"
#include "ui/shared/RequirementsBlock.h"
#include "ui/shared/ScreenCaptions.h"
#include "ui/shared/Speech.h"
#include "ui/shared/UnlockedBuilding.h"
#include "ui/shared/Wording.h"

namespace Tarvic::UI::TechScreen {

using Core::GlobalRepository;
using Status = Core::Model::Tech::TechStatus;

void TechCard::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Name", Name)
        .Bind("Icon", Icon)
        .Bind("FullDescription", FullDescription)
        .Bind("LockIcon", LockIcon)
        .Bind("ResultsBlock", ResultsBlock)
        .Bind("ResearchButton", ResearchButton)
        .Bind("LockedButton", LockedButton)
        .BindView("Progressbar", Progressbar)
        .Bind("ResearchButtonLocked", ResearchButtonLocked)
        .Bind("UnlockedBuildingsHeader", UnlockedBuildingsHeader)
        .Bind("UnlockGrid", UnlockGrid)
        .BindView("Effects", Effects)
        .BindView("RequirementsBlock", RequirementsBlock)
        .Bind("Duration", Duration)
        .Bind("Body", Body);
}

void TechCard::OnBound() {
    ScreenCaptions::Attach(Owner());
    ResearchButton->SetOnTap([this] { ClickResearchButton(); });
    if (const auto* layout = Body->GetComponent<Engine::Layout>())
        bodyTop = bodyTopWithoutDuration = layout->OffsetMin().y;
    if (const auto* data = Body->GetComponent<Engine::TemplateData>()) {
        if (const auto top = data->Get("topWithoutDuration")) {
            char* end = nullptr;
            const float value = std::strtof(top->c_str(), &end);
            if (end != top->c_str())
                bodyTopWithoutDuration = value;
        }
    }
}

void TechCard::PlaceBody() {
    auto* layout = Body->GetComponent<Engine::Layout>();
    if (layout == nullptr)
        return;
    const Engine::Vec2 from = layout->OffsetMin();
    const float top = Duration->Owner().IsActiveSelf() ? bodyTop : bodyTopWithoutDuration;
    if (from.y != top)
        layout->SetOffsets({from.x, top}, layout->OffsetMax());
}

void TechCard::Init(Core::Model::Tech& shown) {
    tech = &shown;
    // Holds the status about to be drawn, so that the next OnFrame doesn't draw the same state a
    // second time.
    currentStatus.Reset(tech->Status());
    Render();
}

bool TechCard::IsAnyResearchRunning() {
    const auto& model = GlobalRepository::GameModel;
    // Looks at every category, not just the one on the screen, and counts a missing model as
    // nothing running.
    return model != nullptr && !model->GetTechnologies(Status::inProgress).empty();
}

void TechCard::ShowRequirements() {
    // Init fills the rows from the record as it is now, so each call also refreshes the met and
    // unmet marks.
    RequirementsBlock->Owner().SetActive(true);
    RequirementsBlock->Init(tech->Requirements());
}

void TechCard::ShowDuration() {
    durationSpeed = Scripts::UI::ProgressBar::ResearchSpeed(GetScene());
    const std::string text = Wording::TakesText(static_cast<double>(tech->ResearchPoints()),
                                                static_cast<double>(durationSpeed));
    Duration->Owner().SetActive(!text.empty());
    Duration->SetText(text);
    PlaceBody();
    // "Research Fire, 10 seconds": the button says what it starts, and for how long.
    const auto seconds = Wording::SecondsFor(static_cast<double>(tech->ResearchPoints()),
                                             static_cast<double>(durationSpeed));
    Speech::Of(ResearchButton->Owner())
        .SetName(seconds
                     ? Wording::Fill(Wording::Text("spoken_research"),
                                     {{"name", tech->Name()}, {"time", Speech::Duration(*seconds)}})
                     : std::string());
}

void TechCard::Render() {
    RequirementsBlock->Owner().SetActive(false);
    Duration->Owner().SetActive(false);
    ResultsBlock->SetActive(false);
    LockIcon->SetActive(false);
    ResearchButton->Owner().SetActive(false);
    LockedButton->SetActive(false);
    Progressbar->Owner().SetActive(false);
    Effects->Owner().SetActive(false);
    ResearchButtonLocked->SetActive(false);
    UnlockGrid->SetActive(false);
    UnlockedBuildingsHeader->SetActive(false);
    locked = false;
    FullDescription->Owner().SetActive(true);
    Name->SetText(tech->Name());
    Icon->SetPicture(tech->Image());
    FullDescription->SetText(tech->FullDescription());

    switch (tech->Status()) {
        case Status::inactive:
            ShowDuration();
            ShowRequirements();
            LockIcon->SetActive(true);
            LockedButton->SetActive(true);
            Speech::Of(*LockedButton).SetState(Speech::Locked(tech->Requirements()));
            Effects->Owner().SetActive(true);
            break;
        case Status::active:
            ShowDuration();
            ShowRequirements();
            if (IsAnyResearchRunning()) {
                ResearchButtonLocked->SetActive(true);
                locked = true;
            } else {
                ResearchButton->Owner().SetActive(true);
            }
            Effects->Owner().SetActive(true);
            break;
        case Status::inProgress:
            Progressbar->Owner().SetActive(true);
            Speech::Of(Progressbar->Owner()).SetName(tech->Name());
            Progressbar->SetValue(tech->GeneratedSearchPoints(),
                                  static_cast<float>(tech->ResearchPoints()),
                                  Scripts::UI::ProgressBar::ResearchSpeed(GetScene()));
            break;
        case Status::finished:
            Effects->Owner().SetActive(true);
            CreateUnlockItems();
            break;
    }
    Effects->Render(tech->ResultEffects(), true);
    PlaceBody();
}

void TechCard::CreateUnlockItems() {
    const auto& model = GlobalRepository::GameModel;
    if (model == nullptr)
        return;
    const auto buildings = model->GetUnlockedBuildingsBy(*tech);
    if (buildings.empty())
        return;
    // Comes before the check below because Render hides the grid and its header on each pass,
    // while the entries inside them stay.
    UnlockGrid->SetActive(true);
    UnlockedBuildingsHeader->SetActive(true);
    // Finished is final: the entries are made once per card.
    if (unlockItemsCreated)
        return;
    // Set before the loop, so an entry whose template fails is not tried again at the next Render.
    unlockItemsCreated = true;
    for (const Core::Model::Building* building : buildings) {
        if (auto* item =
                Engine::Templates::Create<UnlockedBuilding>(UnlockItemTemplate, *UnlockGrid))
            item->Init(*building);
    }
}

void TechCard::OnFrame() {
    if (tech == nullptr)
        return;
    if (tech->Status() == Status::inProgress)
        Progressbar->SetValue(tech->GeneratedSearchPoints(),
                              static_cast<float>(tech->ResearchPoints()),
                              Scripts::UI::ProgressBar::ResearchSpeed(GetScene()));
    const bool waiting = tech->Status() == Status::inactive || tech->Status() == Status::active;
    if (waiting && Scripts::UI::ProgressBar::ResearchSpeed(GetScene()) != durationSpeed)
        ShowDuration();
    if (tech->Status() == Status::active && locked && !IsAnyResearchRunning()) {
        ShowRequirements();
        locked = false;
        ResearchButton->Owner().SetActive(true);
        ResearchButtonLocked->SetActive(false);
    }
    if (currentStatus.Update(tech->Status()))
        Render();
}

void TechCard::ClickResearchButton() {
    if (tech == nullptr)
        return;
    tech->StartResearch();
    if (tech->Status() == Status::inProgress)
        Speech::Of(Progressbar->Owner())
            .Announce(
                Wording::Fill(Wording::Text("spoken_research_started"), {{"name", tech->Name()}}));
}

}  // namespace Tarvic::UI::TechScreen
