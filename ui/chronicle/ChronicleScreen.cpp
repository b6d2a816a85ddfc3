#include "ui/chronicle/ChronicleScreen.h"

#include <algorithm>
#include <cmath>

#include "core/GlobalRepository.h"
#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/Plot.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TemplateBinding.h"
#include "engine/TemplateData.h"
#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "model/GameModel.h"
#include "model/Labels.h"
#include "platform/Services.h"
#include "ui/shared/Wording.h"

namespace Tarvic::UI::Chronicle {

using Core::Model::Chronicle;
using Core::Model::GameModel;
using Core::Model::Labels;
using Plot = Engine::Plot;
using Shape = Engine::Plot::Shape;

namespace {

GameModel* TheModel() {
    return Core::GlobalRepository::GameModel.get();
}

// A colour named in the plot element's data ("people": "fire").
Engine::Colour ColourOf(const Engine::SceneObject& plot, const char* key, Engine::Colour fallback) {
    const auto* data = plot.GetComponent<Engine::TemplateData>();
    if (data == nullptr)
        return fallback;
    const auto name = data->Get(key);
    if (!name)
        return fallback;
    return Engine::Templates::GetStyle().ResolveColour(*name).value_or(fallback);
}

Plot& PlotOf(Engine::SceneObject& element) {
    if (auto* plot = element.GetComponent<Plot>())
        return *plot;
    return element.AddComponent<Plot>();
}

void SetSelected(Engine::SceneObject* tab, bool selected) {
    if (tab == nullptr)
        return;
    if (auto* mark = tab->FindChild("Selected"))
        mark->SetActive(selected);
    if (auto* plain = tab->FindChild("NotSelected"))
        plain->SetActive(!selected);
}

Shape Line(std::vector<Plot::Point> points, Engine::Colour colour, float thickness) {
    Shape shape;
    shape.kind = Shape::Kind::Line;
    shape.points = std::move(points);
    shape.colour = colour;
    shape.thickness = thickness;
    return shape;
}

Shape Area(std::vector<Plot::Point> points, Engine::Colour colour, float baseline) {
    Shape shape;
    shape.kind = Shape::Kind::Area;
    shape.points = std::move(points);
    shape.colour = colour;
    shape.baseline = baseline;
    return shape;
}

// Shading for time away and marks for finishes, behind the lines.
void Backdrop(const ChronicleSeries& series, const Engine::SceneObject& element,
              std::vector<Shape>& shapes) {
    const Engine::Colour away = ColourOf(element, "away", {59, 53, 49, 38});
    for (const auto& span : series.away) {
        const float from = series.X(span.from);
        const float to = series.X(span.to);
        if (to > from)
            shapes.push_back(Area({{from, 0.0f}, {to, 0.0f}}, away, 1.0f));
    }
    const Engine::Colour grid = ColourOf(element, "grid", {220, 205, 170, 255});
    for (const auto& tick : series.ticks) {
        const float x = series.X(tick.minute);
        shapes.push_back(Line({{x, 0.0f}, {x, 1.0f}}, grid, 1.0f));
    }
    const Engine::Colour mark = ColourOf(element, "mark", {168, 112, 63, 255});
    for (const auto& finish : series.finishes) {
        const float x = series.X(finish.minute);
        shapes.push_back(Line({{x, 0.0f}, {x, 1.0f}}, mark, 2.0f));
    }
}

std::string Count(const std::string& key, std::int64_t done, std::int64_t total) {
    return Wording::Fill(Wording::Text(key),
                         {{"done", Wording::Number(done)}, {"total", Wording::Number(total)}});
}

std::string DateOf(const Chronicle& chronicle, int minute) {
    const Platform::DateTime local = chronicle.InstantOf(minute).ToLocalTime();
    char clock[8];
    std::snprintf(clock, sizeof clock, "%02d:%02d", local.Hour(), local.Minute());
    std::string date =
        Wording::Fill(Wording::Text("chronicle_milestone_date"),
                      {{"day", std::to_string(local.Day())},
                       {"month", Wording::Text("chronicle_month_" + std::to_string(local.Month()))},
                       {"time", clock}});
    // A date is read as one: a line too long wraps before it, not inside it.
    std::string together;
    for (const char c : date) {
        if (c == ' ')
            together += "\u00A0";
        else
            together += c;
    }
    return together;
}

}  // namespace

void ChronicleScreen::BindContent(Engine::TemplateBinding& binding) {
    binding.Bind("DayTab", dayTab)
        .Bind("WeekTab", weekTab)
        .Bind("AllTab", allTab)
        .Bind("PeoplePlot", peoplePlot)
        .Bind("FoodPlot", foodPlot)
        .Bind("PeopleCaption", peopleCaption)
        .Bind("FoodCaption", foodCaption)
        .Bind("Figures", figures)
        .Bind("Milestones", milestones);
}

void ChronicleScreen::OnOpened() {
    const std::pair<Engine::SceneObject*, Range> tabs[] = {
        {dayTab, Range::day}, {weekTab, Range::week}, {allTab, Range::all}};
    for (const auto& [tab, tabRange] : tabs) {
        if (auto* button = tab->GetComponent<Engine::Button>())
            button->SetOnTap([this, r = tabRange] { ShowRange(r); });
    }
}

void ChronicleScreen::Init() {
    ShowRange(Range::day);
}

void ChronicleScreen::ShowRange(Range shown) {
    range = shown;
    SetSelected(dayTab, range == Range::day);
    SetSelected(weekTab, range == Range::week);
    SetSelected(allTab, range == Range::all);
    drawnKey = -1;
    Redraw();
}

void ChronicleScreen::OnFrame() {
    const GameModel* model = TheModel();
    if (model == nullptr)
        return;
    // Redrawn when a sample or a finish came, or the minute moved.
    const Chronicle& chronicle = model->History();
    const auto samples = static_cast<std::int64_t>(chronicle.Samples().size());
    const std::int64_t key =
        static_cast<std::int64_t>(chronicle.MinuteOf(Platform::Now())) * 1'000'000 +
        samples * 1000 + static_cast<std::int64_t>(chronicle.Finishes().size());
    if (key != drawnKey)
        Redraw();
}

void ChronicleScreen::Redraw() {
    const GameModel* model = TheModel();
    if (model == nullptr)
        return;
    const Chronicle& chronicle = model->History();
    const Platform::DateTime now = Platform::Now();
    drawnKey = static_cast<std::int64_t>(chronicle.MinuteOf(now)) * 1'000'000 +
               static_cast<std::int64_t>(chronicle.Samples().size()) * 1000 +
               static_cast<std::int64_t>(chronicle.Finishes().size());
    const ChronicleSeries series = ChronicleSeries::Of(chronicle, range, now);
    peopleCaption->SetText(Wording::Text("chronicle_people_caption"));
    foodCaption->SetText(Wording::Text("chronicle_food_caption"));
    DrawPeople(series);
    DrawFood(series);
    FillList(*figures, FigureLines());
    FillList(*milestones, MilestoneLines());
}

void ChronicleScreen::DrawPeople(const ChronicleSeries& series) {
    std::vector<Shape> shapes;
    Backdrop(series, *peoplePlot, shapes);
    std::vector<Plot::Point> people;
    std::vector<Plot::Point> limit;
    for (const auto& sample : series.samples) {
        const float x = series.X(sample.minute);
        people.push_back({x, series.PeopleY(sample.population)});
        // The limit moves in steps: it changed at the sample.
        if (!limit.empty())
            limit.push_back({x, limit.back().y});
        limit.push_back({x, series.PeopleY(static_cast<float>(sample.limit))});
    }
    if (!limit.empty())
        shapes.push_back(Line(limit, ColourOf(*peoplePlot, "limit", {110, 104, 95, 255}), 2.0f));
    if (!people.empty()) {
        shapes.push_back(
            Area(people, ColourOf(*peoplePlot, "peopleFill", {232, 103, 42, 40}), 1.0f));
        shapes.push_back(Line(people, ColourOf(*peoplePlot, "people", {232, 103, 42, 255}), 4.0f));
    }
    Plot& plot = PlotOf(*peoplePlot);
    plot.SetShapes(std::move(shapes));
    plot.SetTextRows(series.Rows(6));
    PlaceTicks(*peoplePlot, series);
    const auto top = static_cast<std::int64_t>(series.peopleTop);
    PlaceScale(*peoplePlot, {Wording::Number(top), Wording::Number(top / 2), "0"});
}

void ChronicleScreen::DrawFood(const ChronicleSeries& series) {
    std::vector<Shape> shapes;
    Backdrop(series, *foodPlot, shapes);
    shapes.push_back(Line({{0.0f, 0.5f}, {1.0f, 0.5f}},
                          ColourOf(*foodPlot, "grid", {220, 205, 170, 255}), 2.0f));
    std::vector<Plot::Point> food;
    std::vector<Plot::Point> surplus;
    std::vector<Plot::Point> hunger;
    for (const auto& sample : series.samples) {
        const float x = series.X(sample.minute);
        food.push_back({x, series.FoodY(sample.foodBalance)});
        surplus.push_back({x, series.FoodY(std::max(sample.foodBalance, 0.0f))});
        hunger.push_back({x, series.FoodY(std::min(sample.foodBalance, 0.0f))});
    }
    if (!food.empty()) {
        shapes.push_back(Area(surplus, ColourOf(*foodPlot, "foodFill", {111, 143, 59, 102}), 0.5f));
        shapes.push_back(Area(hunger, ColourOf(*foodPlot, "hunger", {232, 103, 42, 102}), 0.5f));
        shapes.push_back(Line(food, ColourOf(*foodPlot, "food", {76, 102, 39, 255}), 3.0f));
    }
    Plot& plot = PlotOf(*foodPlot);
    plot.SetShapes(std::move(shapes));
    PlaceTicks(*foodPlot, series);
    const auto top = static_cast<std::int64_t>(series.foodTop);
    PlaceScale(*foodPlot, {"+" + Wording::Number(top), "0", "-" + Wording::Number(top)});
}

void ChronicleScreen::PlaceTicks(Engine::SceneObject& plot, const ChronicleSeries& series) {
    Engine::SceneObject* ticks = plot.FindChild("Ticks");
    if (ticks == nullptr)
        return;
    for (const auto& child : ticks->Children())
        child->Destroy();
    // The plot's width in reference units (that of the template before the
    // first layout pass).
    float width = 624.0f;
    if (const auto* layout = plot.GetComponent<Engine::Layout>(); layout && layout->HasRect())
        width = std::max(1.0f, layout->ComputedRect().width);
    for (const auto& tick : series.ticks) {
        Engine::SceneObject* label = Engine::Templates::Instantiate(TickTemplate, *ticks);
        if (label == nullptr)
            return;
        const float x = series.X(tick.minute);
        if (auto* layout = label->GetComponent<Engine::Layout>()) {
            // Centred under its moment, but kept within the plot's width.
            const float box = layout->Size().x;
            const float at = x * width;
            const float low = 1.0f - (width - at) / box;
            const float high = at / box;
            const float pivot = low <= high ? std::clamp(0.5f, low, high) : 0.5f;
            layout->SetAnchors({x, 0.0f}, {x, 0.0f});
            layout->SetPivot({std::clamp(pivot, 0.0f, 1.0f), 0.0f});
        }
        if (auto* text = label->GetComponent<Engine::TextLabel>())
            text->SetText(tick.label);
    }
}

void ChronicleScreen::PlaceScale(Engine::SceneObject& plot,
                                 const std::vector<std::string>& labels) {
    Engine::SceneObject* scale = plot.FindChild("Scale");
    if (scale == nullptr || labels.empty())
        return;
    for (const auto& child : scale->Children())
        child->Destroy();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        Engine::SceneObject* label = Engine::Templates::Instantiate(TickTemplate, *scale);
        if (label == nullptr)
            return;
        const float y = labels.size() == 1
                            ? 0.0f
                            : static_cast<float>(i) / static_cast<float>(labels.size() - 1);
        if (auto* layout = label->GetComponent<Engine::Layout>()) {
            layout->SetAnchors({1.0f, y}, {1.0f, y});
            layout->SetPivot({1.0f, y});
            layout->SetSize({58.0f, layout->Size().y});
        }
        if (auto* text = label->GetComponent<Engine::TextLabel>()) {
            text->SetText(labels[i]);
            text->SetAlignment(Engine::TextAlign::Right);
        }
    }
}

void ChronicleScreen::FillList(Engine::SceneObject& list, const std::vector<std::string>& lines) {
    // The lines are kept while they stay the same, so that nothing blinks.
    std::vector<Engine::SceneObject*> rows;
    for (const auto& child : list.Children()) {
        if (!child->IsDestroyed())
            rows.push_back(child.get());
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Engine::SceneObject* row =
            i < rows.size() ? rows[i] : Engine::Templates::Instantiate(LineTemplate, list);
        if (row == nullptr)
            return;
        if (auto* text = row->GetComponent<Engine::TextLabel>())
            text->SetText(lines[i]);
    }
    for (std::size_t i = lines.size(); i < rows.size(); ++i)
        rows[i]->Destroy();
}

std::vector<std::string> ChronicleScreen::FigureLines() {
    std::vector<std::string> lines;
    const GameModel* model = TheModel();
    if (model == nullptr)
        return lines;
    const Chronicle& chronicle = model->History();
    const auto time = [](const char* key, double seconds) {
        return Wording::Fill(Wording::Text(key), {{"time", Wording::Duration(seconds)}});
    };
    lines.push_back(Wording::Text("chronicle_figures"));
    lines.push_back(
        time("chronicle_figure_played", static_cast<double>(chronicle.PlayedSeconds())));
    lines.push_back(time("chronicle_figure_away", static_cast<double>(chronicle.AwaySeconds())));
    std::int64_t techs = 0;
    for (const auto& tech : model->GetTechnologies())
        techs += tech->Status() == Core::Model::Tech::TechStatus::finished ? 1 : 0;
    std::int64_t buildings = 0;
    std::int64_t upgrades = 0;
    std::int64_t upgradeTotal = 0;
    for (const auto& building : model->GetBuildings()) {
        buildings += building->Status() == Core::Model::Building::BuildingStatus::finished ? 1 : 0;
        for (const auto& upgrade : building->Upgrades()) {
            ++upgradeTotal;
            upgrades +=
                upgrade->Status() == Core::Model::Building::BuildingStatus::finished ? 1 : 0;
        }
    }
    lines.push_back(Count("chronicle_figure_technologies", techs,
                          static_cast<std::int64_t>(model->GetTechnologies().size())));
    lines.push_back(Count("chronicle_figure_buildings", buildings,
                          static_cast<std::int64_t>(model->GetBuildings().size())));
    lines.push_back(Count("chronicle_figure_upgrades", upgrades, upgradeTotal));
    lines.push_back(Wording::Fill(Wording::Text("chronicle_figure_trips"),
                                  {{"n", Wording::Number(chronicle.Trips())}}));
    using R = Core::Model::Resource::ResourceLabel;
    bool looted = false;
    for (std::size_t i = 0; i < Labels::Names<R>().size(); ++i)
        looted = looted || chronicle.LootOf(static_cast<R>(i)) > 0;
    if (looted)
        lines.push_back(Wording::Text("chronicle_figure_loot_heading"));
    for (std::size_t i = 0; i < Labels::Names<R>().size(); ++i) {
        const auto resource = static_cast<R>(i);
        if (chronicle.LootOf(resource) > 0)
            lines.push_back(Wording::Fill(
                Wording::Text("chronicle_figure_loot"),
                {{"resource", Wording::Text(Labels::Compose("resource_", resource, "_name"))},
                 {"n", Wording::Number(chronicle.LootOf(resource))}}));
    }
    lines.push_back(Wording::Fill(Wording::Text("chronicle_figure_largest"),
                                  {{"n", Wording::Number(chronicle.LargestTribe())}}));
    if (const auto fastest = chronicle.FastestResearchSeconds()) {
        lines.push_back(Wording::Text("chronicle_figure_fastest"));
        lines.push_back(Wording::Fill(
            Wording::Text("chronicle_figure_fastest_which"),
            {{"tech",
              Wording::Text(Labels::Compose("tech_", chronicle.FastestResearch(), "_name"))},
             {"time", Wording::Duration(*fastest)}}));
    }
    return lines;
}

std::vector<std::string> ChronicleScreen::MilestoneLines() {
    std::vector<std::string> lines;
    const GameModel* model = TheModel();
    if (model == nullptr)
        return lines;
    const Chronicle& chronicle = model->History();
    lines.push_back(Wording::Text("chronicle_milestones"));
    for (int m = 0; m < Chronicle::MilestoneCount; ++m) {
        const auto milestone = static_cast<Chronicle::Milestone>(m);
        const std::string name = Wording::Text("chronicle_milestone_" +
                                               std::string(Chronicle::MilestoneName(milestone)));
        const auto minute = chronicle.MilestoneMinute(*model, milestone);
        std::string when;
        if (!minute)
            when = Wording::Text("chronicle_milestone_pending");
        else if (*minute == Chronicle::Before)
            when = Wording::Text("chronicle_milestone_before");
        else
            when = DateOf(chronicle, *minute);
        lines.push_back(Wording::Fill(Wording::Text("chronicle_milestone_line"),
                                      {{"name", name}, {"when", when}}));
    }
    // The events by kind, the most frequent first.
    using L = Core::Model::EffectEvent::EventLabel;
    std::vector<std::pair<int, L>> events;
    for (std::size_t i = 0; i < Labels::Names<L>().size(); ++i) {
        const auto label = static_cast<L>(i);
        if (chronicle.EventsOf(label) > 0)
            events.emplace_back(chronicle.EventsOf(label), label);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    if (!events.empty())
        lines.push_back(Wording::Text("chronicle_events"));
    // The column holds seven lines: past seven kinds the last one counts the
    // rest, so that the figures add up to every omen that came.
    constexpr std::size_t Room = 7;
    const std::size_t named = events.size() > Room ? Room - 1 : events.size();
    for (std::size_t i = 0; i < named; ++i)
        lines.push_back(Wording::Fill(
            Wording::Text("chronicle_figure_event"),
            {{"event", Wording::Text(Labels::Compose("event_", events[i].second, "_name"))},
             {"n", Wording::Number(events[i].first)}}));
    if (named < events.size()) {
        int others = 0;
        for (std::size_t i = named; i < events.size(); ++i)
            others += events[i].first;
        lines.push_back(Wording::Fill(Wording::Text("chronicle_figure_event_others"),
                                      {{"n", Wording::Number(others)}}));
    }
    return lines;
}

}  // namespace Tarvic::UI::Chronicle
