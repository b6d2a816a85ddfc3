#include "ui/main/RunningTasks.h"

#include <string>

#include "core/GlobalRepository.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "engine/VerticalList.h"
#include "model/BuildingUpgrade.h"
#include "model/GameModel.h"
#include "model/Labels.h"
#include "platform/Log.h"
#include "services/LocalizationManager.h"
#include "ui/activities/ActivitiesScreen.h"
#include "ui/build/BuildingScreen.h"
#include "ui/main/BottomMenu.h"
#include "ui/main/MainScene.h"
#include "ui/shared/ItemButton.h"
#include "ui/shared/ProgressBar.h"
#include "ui/tech/TechScreen.h"

namespace Tarvic::Scripts::UI::MainScreen {

using Core::GlobalRepository;
using Core::Model::Activity;
using Core::Model::Building;
using Core::Model::Labels;
using Core::Model::Tech;

namespace {

// The newest screen of kind S, opened by the menu just now.
template <typename S>
S* NewestScreen(Engine::SceneObject* parent) {
    if (parent == nullptr || parent->Children().empty())
        return nullptr;
    // Children are searched from the last one back, skipping those already marked destroyed. The
    // first live child decides: if it is not of kind S the result is null, and older screens are
    // not tried.
    for (auto it = parent->Children().rbegin(); it != parent->Children().rend(); ++it) {
        if ((*it)->IsDestroyed())
            continue;
        return (*it)->GetComponent<S>();
    }
    return nullptr;
}

}  // namespace

void RunningTask::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Icon", Icon)
        .Bind("Wide", Wide)
        .Bind("Name", Name)
        .BindView("ProgressBar", Progress);
}

void RunningTask::OnBound() {
    // The callback is given to the row only after binding, in Rebuild, so it is tested at the
    // moment of the tap.
    Tarvic::UI::ItemButton::Bind(Owner(), "RunningTask", [this] {
        if (open)
            open();
    });
}

void RunningTasks::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Rows", RowsParent);
}

void RunningTasks::Measure(const Engine::Scene& scene, Task& task) {
    using Kind = Task::Kind;
    switch (task.kind) {
        case Kind::research:
            task.current = task.tech->GeneratedSearchPoints();
            task.total = static_cast<float>(task.tech->ResearchPoints());
            task.pointsPerSecond = ProgressBar::ResearchSpeed(scene);
            break;
        case Kind::construction:
            task.current = task.building->GeneratedBuildingPoints();
            task.total = static_cast<float>(task.building->BuildingPoints());
            task.pointsPerSecond = ProgressBar::WorkSpeed();
            break;
        case Kind::upgrade:
            task.current = task.upgrade->GeneratedPoints();
            task.total = task.upgrade->BuildingPoints();
            task.pointsPerSecond = ProgressBar::WorkSpeed();
            break;
        case Kind::trip:
            task.current = task.activity->ProcessPointsCurrent();
            task.total = task.activity->ProcessPointsTotal();
            task.pointsPerSecond = ProgressBar::WorkSpeed();
            break;
    }
}

// The order of the result is part of its meaning, since OnFrame compares tasks with rows by
// position: research first, then each building's construction and upgrade, then trips.
std::vector<RunningTasks::Task> RunningTasks::Gather(const Engine::Scene& scene) {
    std::vector<Task> tasks;
    const auto& model = GlobalRepository::GameModel;
    if (model == nullptr)
        return tasks;
    using Kind = Task::Kind;
    const std::vector<Tech*> research = model->GetTechnologies(Tech::TechStatus::inProgress);
    // All research tasks share one speed, asked for once and only when there is research to show.
    const float researchSpeed = research.empty() ? 0.0f : ProgressBar::ResearchSpeed(scene);
    for (Tech* tech : research) {
        Task task{Kind::research, tech};
        task.tech = tech;
        task.current = tech->GeneratedSearchPoints();
        task.total = static_cast<float>(tech->ResearchPoints());
        task.pointsPerSecond = researchSpeed;
        tasks.push_back(task);
    }
    for (const auto& building : model->GetBuildings()) {
        if (building->Status() == Building::BuildingStatus::inProgress) {
            Task task{Kind::construction, building.get()};
            task.building = building.get();
            task.current = building->GeneratedBuildingPoints();
            task.total = static_cast<float>(building->BuildingPoints());
            task.pointsPerSecond = ProgressBar::WorkSpeed();
            tasks.push_back(task);
        }
        // The record here is the upgrade, not the building, so a building that passes from
        // construction to upgrade counts as a changed task and gets a new row.
        if (const auto* upgrade = building->GetInProgressUpgrade()) {
            Task task{Kind::upgrade, upgrade};
            task.building = building.get();
            task.upgrade = upgrade;
            task.current = upgrade->GeneratedPoints();
            task.total = upgrade->BuildingPoints();
            task.pointsPerSecond = ProgressBar::WorkSpeed();
            tasks.push_back(task);
        }
    }
    for (Activity* activity : model->GetActivities(Activity::ActivityStatus::inProgress)) {
        Task task{Kind::trip, activity};
        task.activity = activity;
        task.current = activity->ProcessPointsCurrent();
        task.total = activity->ProcessPointsTotal();
        task.pointsPerSecond = ProgressBar::WorkSpeed();
        tasks.push_back(task);
    }
    return tasks;
}

void RunningTasks::Open(Engine::Scene& scene, const Task& task) {
    const MainScene::Views views = MainScene::Find(scene);
    if (views.bottomMenu == nullptr)
        return;
    switch (task.kind) {
        case Task::Kind::research:
            views.bottomMenu->OpenTechnologyScreen();
            // The menu call does not hand back the screen it opens, so the screen is looked up
            // under ScreensParent. If the newest one is of another kind, no record is selected.
            if (auto* screen =
                    NewestScreen<Tarvic::UI::TechScreen::TechScreen>(views.ScreensParent))
                screen->ShowTechnology(*task.tech);
            break;
        case Task::Kind::construction:
        case Task::Kind::upgrade:
            views.bottomMenu->OpenBuildingsScreen();
            if (auto* screen =
                    NewestScreen<Tarvic::UI::BuildScreen::BuildingScreen>(views.ScreensParent))
                screen->ShowBuilding(*task.building);
            break;
        case Task::Kind::trip:
            views.bottomMenu->OpenActivitiescreen();
            if (auto* screen = NewestScreen<Tarvic::ActivitiesScreen>(views.ScreensParent))
                screen->ShowActivity(*task.activity);
            break;
    }
}

bool RunningTasks::Open(Engine::Scene& scene, const FinishWarning& warning) {
    const auto& model = GlobalRepository::GameModel;
    if (model == nullptr)
        return false;
    Task task;
    switch (warning.kind) {
        case FinishWarning::Kind::research:
            if (const auto label = Labels::Parse<Tech::TechLabel>(warning.record))
                task.tech = model->GetTechnologyByLabel(*label);
            task.kind = Task::Kind::research;
            task.record = task.tech;
            break;
        case FinishWarning::Kind::construction:
        case FinishWarning::Kind::upgrade:
            if (const auto label = Labels::Parse<Building::BuildingLabel>(warning.record))
                task.building = model->GetBuildingByLabel(*label);
            task.kind = Task::Kind::construction;
            task.record = task.building;
            break;
        case FinishWarning::Kind::trip:
            if (const auto label = Labels::Parse<Activity::ActivityLabel>(warning.record))
                task.activity = model->GetActivityByLabel(*label);
            task.kind = Task::Kind::trip;
            task.record = task.activity;
            break;
    }
    if (task.record == nullptr) {
        Platform::Log::Error("warning " + warning.Payload() + ": no such record");
        return false;
    }
    Open(scene, task);
    return true;
}

void RunningTasks::OnFrame() {
    const std::vector<Task> tasks = Gather(GetScene());
    // Rows name their records: another language draws them again.
    bool same = tasks.size() == shown.size() &&
                shownTexts == Memdra::Localization::LocalizationManager::TextsGeneration();
    for (std::size_t i = 0; same && i < tasks.size(); ++i)
        same = tasks[i].record == shown[i];
    if (!same)
        Rebuild(tasks);
    for (std::size_t i = 0; i < tasks.size() && i < rows.size(); ++i)
        rows[i]->Progress->SetValue(tasks[i].current, tasks[i].total, tasks[i].pointsPerSecond);
}

void RunningTasks::Rebuild(const std::vector<Task>& tasks) {
    for (RunningTask* row : rows)
        row->Owner().Destroy();
    rows.clear();
    shown.clear();
    shownTexts = Memdra::Localization::LocalizationManager::TextsGeneration();
    Engine::Scene* scene = &GetScene();
    for (const Task& task : tasks) {
        auto* row = Engine::Templates::Create<RunningTask>(RowTemplate, *RowsParent);
        if (row == nullptr)
            break;  // the template's error is in the log already
        std::string name;
        std::string label;
        Platform::Picture picture;
        switch (task.kind) {
            case Task::Kind::research:
                name = task.tech->Name();
                label = Labels::Name(task.tech->Label());
                picture = task.tech->Image();
                break;
            case Task::Kind::construction:
                name = task.building->Name();
                label = Labels::Name(task.building->Label());
                picture = task.building->Image();
                break;
            case Task::Kind::upgrade:
                name = task.building->Name() + " \u2192 " + std::to_string(task.upgrade->Level());
                label = std::string(Labels::Name(task.building->Label())) + "-upgrade";
                picture = task.building->Image();
                break;
            case Task::Kind::trip:
                name = task.activity->Name();
                label = Labels::Name(task.activity->Label());
                picture = task.activity->Image();
                break;
        }
        const bool wide = task.kind == Task::Kind::trip;
        // Named after what it shows, so that a scripted tap can pick it.
        row->Owner().SetName("running-" + label);
        row->Name->SetText(name);
        row->Icon->Owner().SetActive(!wide);
        row->Wide->Owner().SetActive(wide);
        (wide ? row->Wide : row->Icon)->SetPicture(std::move(picture));
        row->open = [scene, task] { Open(*scene, task); };
        rows.push_back(row);
        shown.push_back(task.record);
    }
    FitHeight();
}

void RunningTasks::FitHeight() {
    auto* own = Owner().GetComponent<Engine::Layout>();
    if (own == nullptr)
        return;
    const auto* list = RowsParent->GetComponent<Engine::VerticalList>();
    const float spacing = list != nullptr ? list->Spacing() : 0.0f;
    float height = 0.0f;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto* row = rows[i]->Owner().GetComponent<Engine::Layout>();
        height += (row != nullptr ? row->LaidSize().y : 0.0f) + (i > 0 ? spacing : 0.0f);
    }
    own->SetSize({own->Size().x, height});
}

}  // namespace Tarvic::Scripts::UI::MainScreen
