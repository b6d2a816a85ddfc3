#include "ui/build/BuildingItem.h"

#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "model/BuildingUpgrade.h"
#include "model/Labels.h"
#include "ui/build/BuildingScreen.h"
#include "ui/shared/ItemButton.h"

namespace Tarvic::UI::BuildScreen {

using Status = Core::Model::Building::BuildingStatus;

void BuildingItem::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("BorderSelected", BorderSelected)
        .Bind("Icon", Icon)
        .Bind("InProgress", InProgress)
        .Bind("Active", Active)
        .Bind("BackgroundRays", BackgroundRays)
        .Bind("Lock", Lock);
    // Caption and LockedIcon may be missing from the template; their pointers then stay null, and
    // the code that fills them checks for that.
    if (Engine::SceneObject* caption = binding.FindOptional("Caption"))
        Caption = caption->GetComponent<Engine::TextLabel>();
    if (Engine::SceneObject* locked = binding.FindOptional("LockedIcon"))
        LockedIcon = locked->GetComponent<Engine::Image>();
}

void BuildingItem::OnBound() {
    UI::ItemButton::Bind(Owner(), "BuildingItem", [this] { OnTap(); });
}

void BuildingItem::Init(Core::Model::Building& shown, BuildingScreen& screen) {
    building = &shown;
    buildingScreen = &screen;
    // Named after its building, so that a scripted tap can pick it.
    Owner().SetName(std::string(Core::Model::Labels::Name(shown.Label())));
    currentStatus.Reset(building->Status());
    if (Caption != nullptr)
        Caption->SetText(building->Name());
    Render();
}

// Reads the building without a null check, so callers must make sure Init has run. A building with
// no upgrades gives false.
bool BuildingItem::HasUpgradeInProgress() const {
    for (const auto& upgrade : building->Upgrades()) {
        if (upgrade->Status() == Status::inProgress)
            return true;
    }
    return false;
}

void BuildingItem::Render() {
    BorderSelected->SetActive(false);
    Icon->Owner().SetActive(false);
    InProgress->SetActive(false);
    Active->SetActive(false);
    BackgroundRays->SetActive(false);
    Lock->SetActive(false);
    switch (building->Status()) {
        case Status::inactive:
            Lock->SetActive(true);
            if (LockedIcon != nullptr)
                LockedIcon->SetPicture(building->Image());
            break;
        case Status::active:
            Icon->SetPicture(building->Image());
            Icon->Owner().SetActive(true);
            Active->SetActive(true);
            break;
        case Status::inProgress:
            Icon->SetPicture(building->Image());
            Icon->Owner().SetActive(true);
            InProgress->SetActive(true);
            break;
        case Status::finished:
            Icon->SetPicture(building->Image());
            Icon->Owner().SetActive(true);
            BackgroundRays->SetActive(true);
            break;
    }
    // Runs after the switch because it adds to the status drawn there: a finished building with a
    // running upgrade shows both the rays and the progress mark.
    if (HasUpgradeInProgress()) {
        InProgress->SetActive(true);
        upgradeInProgress = true;
    }
    // The border was hidden with the rest above, so the selection is put back from the stored
    // flag.
    BorderSelected->SetActive(selected);
}

void BuildingItem::ShowSelectedBorder(bool isShow) {
    selected = isShow;
    BorderSelected->SetActive(isShow);
}

void BuildingItem::OnFrame() {
    if (building == nullptr)
        return;
    if (currentStatus.Update(building->Status()))
        Render();
    // The flag remembers that the mark is on because of an upgrade. While that upgrade runs there
    // is nothing to change and the frame ends early; once none runs, the mark is hidden and the
    // flag cleared.
    if (upgradeInProgress) {
        if (HasUpgradeInProgress())
            return;
        InProgress->SetActive(false);
        upgradeInProgress = false;
    }
    // Catches an upgrade that began since the last frame, which the status check above does not
    // notice when the building's own status is unchanged.
    if (HasUpgradeInProgress()) {
        InProgress->SetActive(true);
        upgradeInProgress = true;
    }
}

void BuildingItem::OnTap() {
    if (buildingScreen == nullptr || building == nullptr)
        return;
    buildingScreen->ResetItemBackgrounds();
    ShowSelectedBorder(true);
    buildingScreen->Reveal(*this);
    buildingScreen->RenderActiveCard(*building);
}

}  // namespace Tarvic::UI::BuildScreen
