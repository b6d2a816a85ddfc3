#include "ui/main/AwayReportPopup.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "core/GlobalRepository.h"
#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "model/GameModel.h"
#include "model/Labels.h"
#include "services/LocalizationManager.h"
#include "ui/shared/Speech.h"

namespace Tarvic::Scripts::UI {

using Core::GlobalRepository;

namespace {

// Under the default rounding mode 2.5 gives "2" and 3.5 gives "4". Going through an integer drops
// the decimals that to_string would print for a float.
std::string Whole(float value) {
    // Widened to double, halves to the even neighbour, as the food status rounds.
    return std::to_string(static_cast<long long>(std::nearbyint(static_cast<double>(value))));
}

// "{n} minutes" in the plural form the language gives n.
std::string Units(std::int64_t n, const char* key) {
    const auto* manager = Memdra::Localization::LocalizationManager::instance;
    return manager != nullptr ? manager->GetCountedValue(key, n) : std::string("--");
}

}  // namespace

// Static and usable without a pop-up; with no localization manager the result is "--" instead of a
// crash.
std::string AwayReportPopup::Text(const std::string& key) {
    const auto* manager = Memdra::Localization::LocalizationManager::instance;
    return manager != nullptr ? manager->GetLocalizedValue(key, true) : std::string("--");
}

std::string AwayReportPopup::Fill(std::string text,
                                  const std::map<std::string, std::string>& values) {
    return Memdra::Localization::LocalizationManager::Fill(std::move(text), values);
}

std::string AwayReportPopup::DurationText(double seconds) {
    const auto minutes = static_cast<std::int64_t>(std::floor(std::max(seconds, 0.0) / 60.0));
    const std::int64_t days = minutes / (24 * 60);
    const std::int64_t hours = minutes / 60 % 24;
    const std::int64_t rest = minutes % 60;
    std::vector<std::string> parts;
    if (days > 0)
        parts.push_back(Units(days, "away_days"));
    if (hours > 0)
        parts.push_back(Units(hours, "away_hours"));
    if (rest > 0 && days == 0)
        parts.push_back(Units(rest, "away_minutes"));
    if (parts.empty())
        parts.push_back(Units(0, "away_minutes"));
    if (parts.size() > 2)
        parts.resize(2);
    return parts.size() == 1 ? parts[0] : parts[0] + Text("away_and") + parts[1];
}

void AwayReportPopup::BindContent(Engine::TemplateBinding& binding) {
    binding.Bind("Duration", Duration).Bind("Entries", Entries);
}

void AwayReportPopup::Say(const std::string& line) {
    if (line.empty())
        return;
    if (!said.empty())
        said += said.back() == '.' ? " " : ". ";
    said += line;
    Tarvic::UI::Speech::Of(Owner()).Announce(said);
}

void AwayReportPopup::AddHeading(const std::string& key) {
    Say(Text(key));
    if (auto* row = Engine::Templates::Instantiate(HeadingTemplate, *Entries)) {
        if (auto* label = row->GetComponent<Engine::TextLabel>())
            label->SetText(Text(key));
    }
}

void AwayReportPopup::AddLine(const std::string& text) {
    Say(text);
    if (auto* row = Engine::Templates::Instantiate(LineTemplate, *Entries)) {
        if (auto* label = row->GetComponent<Engine::TextLabel>())
            label->SetText(text);
    }
}

void AwayReportPopup::AddEntry(const std::string& name, const std::string& text,
                               std::function<void()> open) {
    Say(text);
    auto* row = Engine::Templates::Instantiate(EntryTemplate, *Entries);
    if (row == nullptr)
        return;
    // Named after what it stands for: "Research_fire", "Trip_hunting".
    row->SetName(name);
    if (auto* textObject = row->FindDescendant("Text")) {
        if (auto* label = textObject->GetComponent<Engine::TextLabel>())
            label->SetText(text);
    }
    if (auto* button = row->GetComponent<Engine::Button>()) {
        button->SetOnTap([this, open = std::move(open)] {
            // The report goes first: what it opens must not lie under it.
            Close();
            if (open)
                open();
        });
    }
}

void AwayReportPopup::Init(const Core::AwayReport& report, Openers openers) {
    Duration->SetText(Fill(Text("away_duration"), {{"time", DurationText(report.secondsAway)}}));
    said.clear();
    Say(Duration->Text());
    const auto& model = *GlobalRepository::GameModel;

    if (report.IsEmpty()) {
        AddLine(Text("away_nothing"));
        return;
    }
    if (!report.research.empty()) {
        AddHeading("away_research");
        for (const auto label : report.research) {
            const auto* tech = model.GetTechnologyByLabel(label);
            AddEntry("Research_" + std::string(Core::Model::Labels::Name(label)),
                     tech != nullptr ? tech->Name() : std::string(),
                     [open = openers.technology, label] {
                         if (open)
                             open(label);
                     });
        }
    }
    if (!report.constructions.empty()) {
        AddHeading("away_constructions");
        for (const auto label : report.constructions) {
            const auto* building = model.GetBuildingByLabel(label);
            AddEntry("Building_" + std::string(Core::Model::Labels::Name(label)),
                     building != nullptr ? building->Name() : std::string(),
                     [open = openers.building, label] {
                         if (open)
                             open(label);
                     });
        }
    }
    if (!report.upgrades.empty()) {
        AddHeading("away_upgrades");
        for (const auto& upgrade : report.upgrades) {
            const auto* building = model.GetBuildingByLabel(upgrade.building);
            AddEntry("Upgrade_" + std::string(Core::Model::Labels::Name(upgrade.building)) + "_" +
                         std::to_string(upgrade.level),
                     Fill(Text("away_upgrade_entry"),
                          {{"building", building != nullptr ? building->Name() : std::string()},
                           {"level", std::to_string(upgrade.level)}}),
                     [open = openers.building, label = upgrade.building] {
                         if (open)
                             open(label);
                     });
        }
    }
    if (!report.trips.empty()) {
        AddHeading("away_trips");
        for (const auto& trip : report.trips) {
            const auto* activity = model.GetActivityByLabel(trip.activity);
            AddEntry("Trip_" + std::string(Core::Model::Labels::Name(trip.activity)),
                     Fill(Text(trip.lootWaiting ? "away_trip_loot" : "away_trip_back"),
                          {{"activity", activity != nullptr ? activity->Name() : std::string()}}),
                     [open = openers.activity, label = trip.activity] {
                         if (open)
                             open(label);
                     });
        }
    }
    if (report.PopulationChanged()) {
        AddHeading("away_population");
        AddLine(Fill(Text("away_population_change"),
                     {{"before", std::to_string(report.PeopleBefore())},
                      {"after", std::to_string(report.PeopleAfter())}}));
        const char* food =
            report.foodStatus == Core::PopulationManager::PopulationStatus::growing
                ? "away_food_growing"
            : report.foodStatus == Core::PopulationManager::PopulationStatus::decreasing
                ? "away_food_decreasing"
                : "away_food_stable";
        AddLine(Fill(Text(food), {{"income", Whole(report.foodIncome)},
                                  {"consume", Whole(report.foodConsume)}}));
    }
    if (!report.eventsEnded.empty()) {
        AddHeading("away_events");
        for (const auto& eventItem : report.eventsEnded) {
            AddEntry("Event_" + std::string(Core::Model::Labels::Name(eventItem->Label())),
                     eventItem->Name(), [open = openers.eventItem, eventItem] {
                         if (open)
                             open(eventItem);
                     });
        }
    }
}

}  // namespace Tarvic::Scripts::UI
