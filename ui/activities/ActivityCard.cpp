/*
 * Draws one activity in one of four looks, chosen by its status. Init() stores a pointer to the
 * activity, which must outlive the card, and draws it. From then on OnFrame() polls the model:
 * starting the activity changes only the model, and the card follows when it next sees a different
 * status. `locked` remembers which of the two start buttons is showing.
 */
#include "ui/activities/ActivityCard.h"

#include <cmath>

#include "core/GlobalRepository.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "ui/activities/LootBlock.h"
#include "ui/shared/ProgressBar.h"
#include "ui/shared/ScreenCaptions.h"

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
        .Bind("Requirements", Requirements);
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

// Hides all four looks first and then shows one, so no look from the earlier status stays visible.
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
            // Kept in a field because OnFrame() uses it to notice when the lock can be lifted.
            locked = !IsUnlocked();
            StartActivityButton->Owner().SetActive(!locked);
            StartActivityButtonLocked->SetActive(locked);
            break;
        case Status::inProgress:
            InProgress->SetActive(true);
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
    // Frames may arrive before Init() has supplied an activity.
    if (activity == nullptr)
        return;
    if (activity->Status() == Status::inProgress)
        ProgressBar->SetValue(activity->ProcessPointsCurrent(), activity->ProcessPointsTotal(),
                              Scripts::UI::ProgressBar::WorkSpeed());
    // Swaps the buttons without a full redraw when another activity ends or the population grows.
    // Testing `locked` before IsUnlocked() skips the count once the button is open.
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
