#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/chronicle/ChronicleSeries.h"
#include "ui/shared/ScreenView.h"

namespace Tarvic::Engine {
class Plot;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::UI::Chronicle {

// The chronicle, the fourth screen of the main screen: plots of the people
// with their limit and of the food balance over the last day, the last week
// or the whole game, then the run's figures and the tribe's firsts with their
// dates. It follows the chronicle while open. The terminal reads the plots
// as a short table.
//
// Template (assets/ui/chronicle_screen.json): "CloseButton"; tabs "DayTab",
// "WeekTab", "AllTab" (each with "Selected"); "PeopleCaption", "PeoplePlot",
// "FoodCaption", "FoodPlot" (each plot with "Ticks" and "Scale" and its
// colours as data); lists "Figures" and "Milestones".
class ChronicleScreen : public ScreenView {
public:
    using Range = ChronicleSeries::Range;
    static constexpr const char* ScreenTemplate = "chronicle_screen";
    static constexpr const char* LineTemplate = "chronicle_screen_line";
    static constexpr const char* TickTemplate = "chronicle_screen_tick";

    void Init();
    void ShowRange(Range range);
    Range CurrentRange() const { return range; }

    // The figures of the run and the firsts, as the screen words them (the
    // ending pop-up shows the same).
    static std::vector<std::string> FigureLines();
    static std::vector<std::string> MilestoneLines();

protected:
    void BindContent(Engine::TemplateBinding& binding) override;
    void OnOpened() override;
    void OnFrame() override;

private:
    void Redraw();
    void DrawPeople(const ChronicleSeries& series);
    void DrawFood(const ChronicleSeries& series);
    void PlaceTicks(Engine::SceneObject& plot, const ChronicleSeries& series);
    void PlaceScale(Engine::SceneObject& plot, const std::vector<std::string>& labels);
    static void FillList(Engine::SceneObject& list, const std::vector<std::string>& lines);

    Range range = Range::day;
    Engine::SceneObject* dayTab = nullptr;
    Engine::SceneObject* weekTab = nullptr;
    Engine::SceneObject* allTab = nullptr;
    Engine::SceneObject* peoplePlot = nullptr;
    Engine::SceneObject* foodPlot = nullptr;
    Engine::TextLabel* peopleCaption = nullptr;
    Engine::TextLabel* foodCaption = nullptr;
    Engine::SceneObject* figures = nullptr;
    Engine::SceneObject* milestones = nullptr;
    // What was drawn last: redrawn when the chronicle moved on.
    std::int64_t drawnKey = -1;
};

}  // namespace Tarvic::UI::Chronicle
