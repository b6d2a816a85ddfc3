#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/AwayReport.h"
#include "ui/shared/Popup.h"

namespace Tarvic::Engine {
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI {

// The report of an absence: how long, then a section for each kind of news
// (research finished, buildings raised and improved, trips back, the head
// count with the food balance now, timed events that passed). Empty sections
// are left out; a report with no news says so in one line. Tapping an entry
// closes the report and opens what it names.
//
// Template (assets/ui/main/AwayReportPopup.json): "Duration" (text label),
// "Entries" (a list), "CloseButton"; the rows come from AwayReportHeading,
// AwayReportLine and AwayReportEntry (a button with a text label "Text"),
// each entry named after what it stands for ("Research_fire", "Building_hut",
// "Upgrade_bonfire_2", "Trip_hunting", "Event_goodOmens").
class AwayReportPopup : public Tarvic::UI::Popup {
public:
    static constexpr const char* Template = "main/AwayReportPopup";
    static constexpr const char* HeadingTemplate = "main/AwayReportHeading";
    static constexpr const char* LineTemplate = "main/AwayReportLine";
    static constexpr const char* EntryTemplate = "main/AwayReportEntry";

    // What the entries open; set by whoever shows the report.
    struct Openers {
        std::function<void(Core::Model::Tech::TechLabel)> technology;
        std::function<void(Core::Model::Building::BuildingLabel)> building;
        std::function<void(Core::Model::Activity::ActivityLabel)> activity;
        std::function<void(const std::shared_ptr<Core::Model::EffectEvent>&)> eventItem;
    };

    void Init(const Core::AwayReport& report, Openers openers);

    // "3 days and 2 hours": the two largest units, from the localization file.
    static std::string DurationText(double seconds);
    // `text` with each "{name}" replaced by its value.
    static std::string Fill(std::string text, const std::map<std::string, std::string>& values);
    // The text of a localization key, as written.
    static std::string Text(const std::string& key);

    Engine::TextLabel* Duration = nullptr;
    Engine::SceneObject* Entries = nullptr;

protected:
    void BindContent(Engine::TemplateBinding& binding) override;

private:
    void AddHeading(const std::string& key);
    void AddLine(const std::string& text);
    void AddEntry(const std::string& name, const std::string& text, std::function<void()> open);
    // The report read out as it is made, a line at a time.
    void Say(const std::string& line);

    std::string said;
};

}  // namespace Tarvic::Scripts::UI
