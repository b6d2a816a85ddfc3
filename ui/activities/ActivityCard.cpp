#include "ui/activities/ActivityCard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/GlobalRepository.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "model/Building.h"
#include "model/BuildingUpgrade.h"
#include "model/GameModel.h"
#include "model/Tech.h"
#include "ui/activities/LootBlock.h"
#include "ui/shared/ProgressBar.h"
#include "ui/shared/ScreenCaptions.h"
#include "ui/shared/Speech.h"
#include "ui/shared/Wording.h"

namespace Tarvic {

using Core::GlobalRepository;
using Status = Core::Model::Activity::ActivityStatus;

void ActivityCard::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Name", Name)
        .Bind("ActivityImage", ActivityImage)
        .Bind("Inactive", Inactive)
        .Bind("Active", Active)
        .Bind("ActiveDescription", ActiveDescription)
        .Bind("StartActivityButton", StartActivityButton)
        .Bind("StartActivityButtonLocked", StartActivityButtonLocked)
        .Bind("InProgress", InProgress)
        .Bind("InProgressDesctiption", InProgressDesctiption)
        .BindView("ProgressBar", ProgressBar)
        .BindView("Finished", Finished)
        .Bind("Requirements", Requirements)
        .Bind("Duration", Duration)
        .Bind("Needs", Needs);
}

void ActivityCard::OnBound() {
    UI::ScreenCaptions::Attach(Owner());
    StartActivityButton->SetOnTap([this] { StartActivity(); });
}

void ActivityCard::Init(Core::Model::Activity& model) {
    activity = &model;
    // Records the status about to be drawn, so OnFrame() has something to compare with.
    currentStatus.Reset(activity->Status());
    Render();
}

// Decides from the number of running activities whether another may start. With none running the
// population does not matter; one or two running require the first or second threshold; three or
// more always refuse, as does a missing model.
bool ActivityCard::IsUnlocked() {
    const auto& model = GlobalRepository::GameModel;
    if (model == nullptr)
        return false;
    const std::size_t running = model->GetActivities(Status::inProgress).size();
    // Compared as whole people: 99.9 is still 99.
    const double people = std::floor(static_cast<double>(model->Population()));
    switch (running) {
        case 0:
            return true;
        case 1:
            return people >= GlobalRepository::FirstPopulationTreshold;
        case 2:
            return people >= GlobalRepository::SecondPopulationTreshold;
        default:
            return false;
    }
}

int ActivityCard::HighestPopulationLimit(const Core::Model::GameModel& model) {
    std::int64_t most = model.BasicPopulationLimit();
    const auto add = [&most](const std::vector<std::unique_ptr<Core::Model::Effect>>& effects) {
        for (const auto& effect : effects) {
            if (effect->type == Core::Model::Effect::EffectType::populationLimit &&
                effect->amount > 0)
                most += effect->amount;
        }
    };
    for (const auto& tech : model.GetTechnologies())
        add(tech->ResultEffects());
    for (const auto& building : model.GetBuildings()) {
        add(building->ResultEffects());
        for (const auto& upgrade : building->Upgrades())
            add(upgrade->ResultEffects());
    }
    return static_cast<int>(std::min<std::int64_t>(most, std::numeric_limits<int>::max()));
}

std::string ActivityCard::NeedsText(std::size_t running, int people, int highestLimit) {
    using UI::Wording;
    int needed = 0;
    switch (running) {
        case 0:
            return std::string();
        case 1:
            needed = GlobalRepository::FirstPopulationTreshold;
            break;
        case 2:
            needed = GlobalRepository::SecondPopulationTreshold;
            break;
        default:
            return Wording::Fill(Wording::Text("activity_trips_most"),
                                 {{"n", Wording::Number(static_cast<std::int64_t>(running))}});
    }
    if (people >= needed)
        return std::string();
    if (needed > highestLimit)
        return Wording::Fill(
            Wording::Text("activity_needs_out_of_reach"),
            {{"needed", Wording::Number(needed)}, {"most", Wording::Number(highestLimit)}});
    return Wording::Fill(Wording::Text("activity_needs_people"),
                         {{"needed", Wording::Number(needed)}, {"now", Wording::Number(people)}});
}

void ActivityCard::ShowNeeds() {
    const auto& model = GlobalRepository::GameModel;
    if (model == nullptr)
        return;
    const int people = static_cast<int>(
        std::clamp(std::floor(static_cast<double>(model->Population())), 0.0, 2e9));
    // The content never changes in play: its highest limit is taken once.
    if (highestLimit < 0)
        highestLimit = HighestPopulationLimit(*model);
    Needs->SetText(
        NeedsText(model->GetActivities(Status::inProgress).size(), people, highestLimit));
}

void ActivityCard::Render() {
    Active->SetActive(false);
    Inactive->SetActive(false);
    InProgress->SetActive(false);
    Finished->Owner().SetActive(false);
    ActivityImage->SetPicture(activity->Image());
    Name->SetText(activity->Name());
    switch (activity->Status()) {
        case Status::inactive:
            Inactive->SetActive(true);
            break;
        case Status::active:
            Active->SetActive(true);
            ActiveDescription->SetText(activity->Description());
            {
                const std::string takes = UI::Wording::TakesText(
                    static_cast<double>(activity->ProcessPointsTotal()),
                    static_cast<double>(Scripts::UI::ProgressBar::WorkSpeed()));
                Duration->Owner().SetActive(!takes.empty());
                Duration->SetText(takes);
                const auto seconds = UI::Wording::SecondsFor(
                    static_cast<double>(activity->ProcessPointsTotal()),
                    static_cast<double>(Scripts::UI::ProgressBar::WorkSpeed()));
                UI::Speech::Of(StartActivityButton->Owner())
                    .SetName(seconds ? UI::Wording::Fill(UI::Wording::Text("spoken_start"),
                                                         {{"name", activity->Name()},
                                                          {"time", UI::Speech::Duration(*seconds)}})
                                     : std::string());
            }
            locked = !IsUnlocked();
            if (locked)
                ShowNeeds();
            StartActivityButton->Owner().SetActive(!locked);
            StartActivityButtonLocked->SetActive(locked);
            break;
        case Status::inProgress:
            InProgress->SetActive(true);
            UI::Speech::Of(ProgressBar->Owner()).SetName(activity->Name());
            InProgressDesctiption->SetText(activity->Description());
            ProgressBar->SetValue(activity->ProcessPointsCurrent(), activity->ProcessPointsTotal(),
                                  Scripts::UI::ProgressBar::WorkSpeed());
            break;
        case Status::finished:
            Finished->Owner().SetActive(true);
            Finished->Init(*activity);
            break;
    }
}

void ActivityCard::OnFrame() {
    if (activity == nullptr)
        return;
    if (activity->Status() == Status::inProgress)
        ProgressBar->SetValue(activity->ProcessPointsCurrent(), activity->ProcessPointsTotal(),
                              Scripts::UI::ProgressBar::WorkSpeed());
    // The head count moves while the button waits for it.
    if (activity->Status() == Status::active && locked)
        ShowNeeds();
    if (activity->Status() == Status::active && locked && IsUnlocked()) {
        StartActivityButton->Owner().SetActive(true);
        StartActivityButtonLocked->SetActive(false);
        locked = false;
    }
    if (currentStatus.Update(activity->Status()))
        Render();
}

void ActivityCard::StartActivity() {
    if (activity != nullptr)
        activity->StartActivity();
}

}  // namespace Tarvic
