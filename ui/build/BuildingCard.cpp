#include "ui/build/BuildingCard.h"

#include <algorithm>
#include <string>

#include "core/GlobalRepository.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "model/BuildingUpgrade.h"
#include "model/Labels.h"
#include "platform/Log.h"
#include "ui/shared/EffectsList.h"
#include "ui/shared/ProgressBar.h"
#include "ui/shared/RequirementsBlock.h"
#include "ui/shared/ScreenCaptions.h"
#include "ui/shared/Speech.h"
#include "ui/shared/UnlockedBuilding.h"
#include "ui/shared/Wording.h"

namespace Tarvic::UI::BuildScreen {

using Core::GlobalRepository;
using Core::Model::BuildingUpgrade;
using Core::Model::Labels;
using Status = Core::Model::Building::BuildingStatus;

namespace {

// Builds the text for the log. The building's name is left out when the upgrade has no building
// set, so the pointer is never followed when null.
std::string Describe(const BuildingUpgrade& upgrade) {
    std::string text = "upgrade ";
    if (upgrade.Building != nullptr)
        text += std::string(Labels::Name(upgrade.Building->Label())) + " ";
    text += "level " + std::to_string(upgrade.Level()) + ", " +
            std::string(Labels::Name(upgrade.Status()));
    return text;
}

}  // namespace

void BuildingCard::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Name", Name)
        .Bind("Icon", Icon)
        .Bind("LockIcon", LockIcon)
        .Bind("CurrentUpgrade", CurrentUpgrade)
        .BindView("RequirementsBlock", RequirementsBlock)
        .Bind("BuildButton", BuildButton)
        .Bind("BuildButtonLocked", BuildButtonLocked)
        .Bind("LockedButton", LockedButton)
        .Bind("UpgradeButton", UpgradeButton)
        .Bind("UpgradeButtonLocked", UpgradeButtonLocked)
        .BindView("Progressbar", Progressbar)
        .Bind("Description", Description)
        .Bind("Unlocks", Unlocks)
        .Bind("UnlockedHeader", UnlockedHeader)
        .BindView("Effects", Effects)
        .Bind("Duration", Duration);
    if (Engine::SceneObject* next = binding.FindOptional("NextLevel"))
        NextLevel = next->GetComponent<Engine::TextLabel>();
    if (binding.FindOptional("NextEffects") != nullptr)
        binding.BindView("NextEffects", NextEffects);
}

void BuildingCard::OnBound() {
    ScreenCaptions::Attach(Owner());
    BuildButton->SetOnTap([this] { ClickBuildButton(); });
    UpgradeButton->SetOnTap([this] { ClickUpgradeButton(); });
}

void BuildingCard::Init(Core::Model::Building& shown) {
    building = &shown;
    // The status is recorded before the draw below, so that the next frame does not repeat it.
    currentStatus.Reset(building->Status());
    // The building's status can stay the same while an upgrade's status changes, so polling it
    // would miss that change; this event covers it. The handler holds a pointer to the card, which
    // is why OnDestroy drops the subscription.
    upgradeStatusChanged = Engine::Subscription<Core::Model::BuildingUpgradeEventAgrs>(
        BuildingUpgrade::BuildingUpgradeStatusChanged,
        [this](const void* sender, const Core::Model::BuildingUpgradeEventAgrs& args) {
            OnUpgradeStatusChanged(sender, args);
        });
    Render();
}

void BuildingCard::OnDestroy() {
    upgradeStatusChanged.Reset();
}

// Looks at the whole game, not just this building, so work on any building closes the buttons on
// this card. With no game model nothing can be running, and the answer is true.
bool BuildingCard::IsQuiet() {
    const auto& model = GlobalRepository::GameModel;
    if (model == nullptr)
        return true;
    return model->GetBuildings(Status::inProgress).empty() && !model->HasInProgressUpgrades();
}

void BuildingCard::UpdateCurrentUpgrade() {
    CurrentUpgrade->SetText(std::string());
    if (const BuildingUpgrade* current = building->GetCurrentUpgrade())
        CurrentUpgrade->SetText(
            Tarvic::UI::Wording::Fill(Tarvic::UI::Wording::Text("building_level"),
                                      {{"level", std::to_string(current->Level())}}));
}

void BuildingCard::RenderEffects() {
    Effects->Owner().SetActive(true);
    Effects->Render(building->GetEffectsWithUpgrades(), true);
}

void BuildingCard::ShowDuration(float points) {
    const double speed = static_cast<double>(Scripts::UI::ProgressBar::WorkSpeed());
    const std::string text = Wording::TakesText(static_cast<double>(points), speed);
    Duration->Owner().SetActive(!text.empty());
    Duration->SetText(text);
    // "Build Mill, 2 minutes": the buttons say what they start, and for how long.
    const auto seconds = Wording::SecondsFor(static_cast<double>(points), speed);
    const auto spoken = [&](const char* key) {
        return seconds ? Wording::Fill(Wording::Text(key), {{"name", building->Name()},
                                                            {"time", Speech::Duration(*seconds)}})
                       : std::string();
    };
    Speech::Of(BuildButton->Owner()).SetName(spoken("spoken_build"));
    Speech::Of(UpgradeButton->Owner()).SetName(spoken("spoken_upgrade"));
}

void BuildingCard::Render() {
    RequirementsBlock->Owner().SetActive(false);
    Duration->Owner().SetActive(false);
    LockIcon->SetActive(false);
    LockedButton->SetActive(false);
    BuildButton->Owner().SetActive(false);
    BuildButtonLocked->SetActive(false);
    Progressbar->Owner().SetActive(false);
    Description->Owner().SetActive(false);
    Effects->Owner().SetActive(false);
    UnlockedHeader->SetActive(false);
    if (NextLevel != nullptr)
        NextLevel->Owner().SetActive(false);
    if (NextEffects != nullptr)
        NextEffects->Owner().SetActive(false);
    locked = false;
    Name->SetText(building->Name());
    Icon->SetPicture(building->Image());
    UpgradeButton->Owner().SetActive(false);
    UpgradeButtonLocked->SetActive(false);
    UpdateCurrentUpgrade();

    switch (building->Status()) {
        case Status::inactive:
            LockIcon->SetActive(true);
            LockedButton->SetActive(true);
            Speech::Of(*LockedButton).SetState(Speech::Locked(building->Requirements()));
            ShowDuration(static_cast<float>(building->BuildingPoints()));
            RequirementsBlock->Owner().SetActive(true);
            RequirementsBlock->Init(building->Requirements());
            break;
        case Status::active:
            if (IsQuiet()) {
                BuildButton->Owner().SetActive(true);
            } else {
                BuildButtonLocked->SetActive(true);
                locked = true;
            }
            // No lock on a building that can be built: the lock is for what
            // its requirements still keep closed.
            ShowDuration(static_cast<float>(building->BuildingPoints()));
            RequirementsBlock->Owner().SetActive(true);
            RequirementsBlock->Init(building->Requirements());
            break;
        case Status::inProgress:
            Progressbar->Owner().SetActive(true);
            Speech::Of(Progressbar->Owner()).SetName(building->Name());
            Progressbar->SetValue(building->GeneratedBuildingPoints(),
                                  static_cast<float>(building->BuildingPoints()),
                                  Scripts::UI::ProgressBar::WorkSpeed());
            Description->Owner().SetActive(true);
            Description->SetText(building->Description());
            break;
        case Status::finished:
            if (building->GetNextUpgrade() != nullptr) {
                RenderUpgrade();
            } else {
                Description->Owner().SetActive(true);
                Description->SetText(building->Description());
                RenderEffects();
                CreateUnlockEntries();
            }
            break;
    }
}

void BuildingCard::RenderNextLevel(const BuildingUpgrade& next, bool withEffects) {
    if (NextLevel != nullptr) {
        const BuildingUpgrade* current = building->GetCurrentUpgrade();
        // A building with no upgrade done stands at level 1.
        const int from = current != nullptr ? current->Level() : 1;
        NextLevel->Owner().SetActive(true);
        NextLevel->SetText(Tarvic::UI::Wording::Fill(
            Tarvic::UI::Wording::Text("building_next_level"),
            {{"from", std::to_string(from)}, {"to", std::to_string(next.Level())}}));
    }
    if (NextEffects != nullptr && withEffects) {
        NextEffects->Owner().SetActive(true);
        NextEffects->Render(next.ResultEffects(), true);
    }
}

void BuildingCard::RenderUpgrade() {
    BuildingUpgrade& next = *building->GetNextUpgrade();
    Platform::Log::Debug("next " + Describe(next));
    RenderNextLevel(next, next.Status() != Status::inProgress);
    switch (next.Status()) {
        case Status::inactive:
            ShowDuration(next.BuildingPoints());
            RequirementsBlock->Owner().SetActive(true);
            RequirementsBlock->Init(next.Requirements());
            UpgradeButtonLocked->SetActive(true);
            Speech::Of(*UpgradeButtonLocked).SetState(Speech::Locked(next.Requirements()));
            break;
        case Status::active:
            RenderEffects();
            ShowDuration(next.BuildingPoints());
            RequirementsBlock->Owner().SetActive(true);
            RequirementsBlock->Init(next.Requirements());
            if (IsQuiet()) {
                UpgradeButton->Owner().SetActive(true);
                locked = false;
            } else {
                UpgradeButtonLocked->SetActive(true);
                locked = true;
            }
            break;
        case Status::inProgress:
            Progressbar->Owner().SetActive(true);
            Progressbar->SetValue(next.GeneratedPoints(), next.BuildingPoints(),
                                  Scripts::UI::ProgressBar::WorkSpeed());
            break;
        case Status::finished:
            break;  // the next upgrade is never a finished one
    }
}

void BuildingCard::CreateUnlockEntries() {
    const auto& model = GlobalRepository::GameModel;
    if (model == nullptr)
        return;
    const auto unlocked = model->GetUnlockedBuildingsBy(*building);
    if (unlocked.empty())
        return;
    // Placed before the check on existing entries because Render hides the header each time: a
    // second redraw creates no entries but still has to bring the header back.
    UnlockedHeader->SetActive(true);
    Unlocks->SetActive(true);
    // A finished building with every upgrade done never changes again: the
    // entries are made once per card.
    if (unlockEntriesCreated)
        return;
    unlockEntriesCreated = true;
    for (const Core::Model::Building* each : unlocked) {
        // A template that yields no view is skipped, and the remaining buildings still get their
        // entries.
        if (auto* entry = Engine::Templates::Create<TechScreen::UnlockedBuilding>(
                UnlockItemTemplate, *Unlocks))
            entry->Init(*each);
    }
}

// Does nothing until Init has set a building. The steps below adjust single elements; a full
// redraw happens only when the building's own status has changed.
void BuildingCard::OnFrame() {
    if (building == nullptr)
        return;
    if (building->Status() == Status::inProgress)
        Progressbar->SetValue(building->GeneratedBuildingPoints(),
                              static_cast<float>(building->BuildingPoints()),
                              Scripts::UI::ProgressBar::WorkSpeed());
    // Keeps the bar moving while an upgrade of this building runs, and hides the upgrade button so
    // that it cannot be tapped again meanwhile.
    if (const BuildingUpgrade* running = building->GetInProgressUpgrade()) {
        Progressbar->Owner().SetActive(true);
        Progressbar->SetValue(running->GeneratedPoints(), running->BuildingPoints(),
                              Scripts::UI::ProgressBar::WorkSpeed());
        UpgradeButton->Owner().SetActive(false);
    }
    const bool quiet = IsQuiet();
    // Example: the card was drawn while another building was under construction, so the locked
    // button is shown and the flag is true. On the first frame after that work ends, the real
    // button takes its place without a redraw.
    if (building->Status() == Status::active && locked && quiet) {
        BuildButton->Owner().SetActive(true);
        BuildButtonLocked->SetActive(false);
        locked = false;
    }
    const BuildingUpgrade* next = building->GetNextUpgrade();
    const bool nextActive = next != nullptr && next->Status() == Status::active;
    // The swap goes both ways here: work starting elsewhere closes an open upgrade button, and its
    // end opens it again. Testing the flag as well means the elements are touched only on a
    // change, not on each frame.
    if (building->Status() == Status::finished && nextActive) {
        if (locked && quiet) {
            UpgradeButton->Owner().SetActive(true);
            UpgradeButtonLocked->SetActive(false);
            locked = false;
        } else if (!locked && !quiet) {
            UpgradeButton->Owner().SetActive(false);
            UpgradeButtonLocked->SetActive(true);
            locked = true;
        }
    }
    // Comes last, so that a full redraw has the final say over the single changes made above.
    if (currentStatus.Update(building->Status()))
        Render();
}

void BuildingCard::OnUpgradeStatusChanged(const void*,
                                          const Core::Model::BuildingUpgradeEventAgrs& args) {
    // A card replaced between frames waits for its teardown; it must stay quiet.
    if (building == nullptr || Owner().IsDestroyed())
        return;
    const auto& upgrades = building->Upgrades();
    if (upgrades.empty())
        return;
    // The event is shared by all upgrades, so the sender's upgrade is matched by address against
    // this building's own list; changes on other buildings cause no redraw here.
    const bool ours = std::any_of(upgrades.begin(), upgrades.end(), [&](const auto& upgrade) {
        return upgrade.get() == args.upgrade;
    });
    if (ours)
        Render();
}

void BuildingCard::ClickBuildButton() {
    if (building != nullptr)
        building->StartBuilding();
}

void BuildingCard::ClickUpgradeButton() {
    if (building == nullptr)
        return;
    BuildingUpgrade* next = building->GetNextUpgrade();
    if (next == nullptr)
        return;  // only reachable while the button is shown, which needs a next upgrade
    Platform::Log::Info("Upgrade!!!!!!!");
    Platform::Log::Info(Describe(*next));
    Platform::Log::Info(std::to_string(next->Level()));
    // The card is not redrawn here; that is left to the handler for upgrade status changes.
    next->StartUpgrade();
}

}  // namespace Tarvic::UI::BuildScreen
