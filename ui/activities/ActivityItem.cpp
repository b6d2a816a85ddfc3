/*
 * Draws one activity's entry in the list and passes taps on it to the screen. Init ties the entry
 * to its activity and draws it once; after that OnFrame compares the activity's status with the
 * last one recorded and calls Render on a change. Selection takes a separate path: OnTap marks the
 * entry and asks the screen for the matching card, and ShowSelectedBorder switches the two borders
 * without a full redraw.
 */
#include "ui/activities/ActivityItem.h"

#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "model/Labels.h"
#include "platform/Log.h"
#include "ui/activities/ActivitiesScreen.h"
#include "ui/shared/ItemButton.h"

namespace Tarvic {

using Status = Core::Model::Activity::ActivityStatus;

void ActivityItem::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("SelectedBorder", SelectedBorder)
        .Bind("UnselectedBorder", UnselectedBorder)
        .Bind("InactiveBackground", InactiveBackground)
        .Bind("ImageBackground", ImageBackground)
        .Bind("Name", Name)
        .Bind("ShadowName", ShadowName)
        .Bind("StatusIconInProgress", StatusIconInProgress)
        .Bind("StatusIconInactive", StatusIconInactive)
        .Bind("StatusIconFinished", StatusIconFinished);
}

void ActivityItem::OnBound() {
    UI::ItemButton::Bind(Owner(), "ActivityItem", [this] { OnTap(); });
}

void ActivityItem::Init(Core::Model::Activity& shown, ActivitiesScreen& screen) {
    activity = &shown;
    activitiesScreen = &screen;
    // Named after its activity, so that a scripted tap can pick it.
    Owner().SetName(std::string(Core::Model::Labels::Name(shown.Label())));
    // Recorded before the first draw, so that the next frame does not draw the same status a
    // second time.
    currentStatus.Reset(activity->Status());
    Render();
}

// Hides everything that depends on status or selection, then shows what applies now, so nothing
// from the previous status is left on screen. Needs the activity set by Init.
void ActivityItem::Render() {
    SelectedBorder->SetActive(false);
    UnselectedBorder->SetActive(false);
    InactiveBackground->SetActive(false);
    ImageBackground->Owner().SetActive(false);
    StatusIconInProgress->SetActive(false);
    StatusIconInactive->SetActive(false);
    StatusIconFinished->SetActive(false);
    Name->SetText(activity->Name());
    ShadowName->SetText(activity->Name());
    SelectedBorder->SetActive(selected);
    UnselectedBorder->SetActive(!selected);
    // An inactive activity is finished here: its picture stays hidden and the plain background
    // stands in for it.
    if (activity->Status() == Status::inactive) {
        InactiveBackground->SetActive(true);
        StatusIconInactive->SetActive(true);
        return;
    }
    ImageBackground->SetPicture(activity->ListImage());
    ImageBackground->Owner().SetActive(true);
    if (activity->Status() == Status::inProgress)
        StatusIconInProgress->SetActive(true);
    else if (activity->Status() == Status::finished)
        StatusIconFinished->SetActive(true);
}

void ActivityItem::ShowSelectedBorder(bool isShow) {
    Platform::Log::Debug(std::string("ShowSelectedBorder") + (isShow ? "True" : "False"));
    selected = isShow;
    SelectedBorder->SetActive(isShow);
    UnselectedBorder->SetActive(!isShow);
}

void ActivityItem::OnFrame() {
    if (activity == nullptr)
        return;
    if (currentStatus.Update(activity->Status()))
        Render();
}

void ActivityItem::OnTap() {
    if (activitiesScreen == nullptr || activity == nullptr)
        return;
    // The reset comes first, so that this entry's own mark is set after it and stays.
    activitiesScreen->ResetItemBackgrounds();
    ShowSelectedBorder(true);
    activitiesScreen->RenderCard(*activity);
}

}  // namespace Tarvic
