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
    Tarvic::UI::ItemButton::Bind(Owner(), "RunningTask", [this] {
        if (open)
            open();
    });
}

void RunningTasks::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Rows", RowsParent);
}

std::vector<RunningTasks::Task> RunningTasks::Gather(Engine::Scene& scene) {
    std::vector<Task> tasks;
    const auto& model = GlobalRepository::GameModel;
    if (model == nullptr)
        return tasks;
    Engine::Scene* home = &scene;
    for (Tech* tech : model->GetTechnologies(Tech::TechStatus::inProgress)) {
        tasks.push_back({tech, tech->Name(), "running-" + std::string(Labels::Name(tech->Label())),
                         tech->Image(), false, tech->GeneratedSearchPoints(),
                         static_cast<float>(tech->ResearchPoints()), ProgressBar::ResearchSpeed(),
                         [home, tech] {
                             const MainScene::Views views = MainScene::Find(*home);
                             if (views.bottomMenu == nullptr)
                                 return;
                             views.bottomMenu->OpenTechnologyScreen();
                             if (auto* screen = NewestScreen<Tarvic::UI::TechScreen::TechScreen>(
                                     views.ScreensParent))
                                 screen->ShowTechnology(*tech);
                         }});
    }
    const auto openBuilding = [home](Building* building) {
        return [home, building] {
            const MainScene::Views views = MainScene::Find(*home);
            if (views.bottomMenu == nullptr)
                return;
            views.bottomMenu->OpenBuildingsScreen();
            if (auto* screen =
                    NewestScreen<Tarvic::UI::BuildScreen::BuildingScreen>(views.ScreensParent))
                screen->ShowBuilding(*building);
        };
    };
    for (const auto& building : model->GetBuildings()) {
        const std::string label(Labels::Name(building->Label()));
        if (building->Status() == Building::BuildingStatus::inProgress)
            tasks.push_back({building.get(), building->Name(), "running-" + label,
                             building->Image(), false, building->GeneratedBuildingPoints(),
                             static_cast<float>(building->BuildingPoints()),
                             ProgressBar::WorkSpeed(), openBuilding(building.get())});
        if (const auto* upgrade = building->GetInProgressUpgrade())
            tasks.push_back({upgrade,
                             building->Name() + " \u2192 " + std::to_string(upgrade->Level()),
                             "running-" + label + "-upgrade", building->Image(), false,
                             upgrade->GeneratedPoints(), upgrade->BuildingPoints(),
                             ProgressBar::WorkSpeed(), openBuilding(building.get())});
    }
    for (Activity* activity : model->GetActivities(Activity::ActivityStatus::inProgress)) {
        tasks.push_back(
            {activity, activity->Name(), "running-" + std::string(Labels::Name(activity->Label())),
             activity->Image(), true, activity->ProcessPointsCurrent(),
             activity->ProcessPointsTotal(), ProgressBar::WorkSpeed(), [home, activity] {
                 const MainScene::Views views = MainScene::Find(*home);
                 if (views.bottomMenu == nullptr)
                     return;
                 views.bottomMenu->OpenActivitiescreen();
                 if (auto* screen = NewestScreen<Tarvic::ActivitiesScreen>(views.ScreensParent))
                     screen->ShowActivity(*activity);
             }});
    }
    return tasks;
}

void RunningTasks::OnFrame() {
    const std::vector<Task> tasks = Gather(GetScene());
    std::vector<const void*> records;
    records.reserve(tasks.size());
    for (const Task& task : tasks)
        records.push_back(task.record);
    if (records != shown)
        Rebuild(tasks);
    for (std::size_t i = 0; i < tasks.size() && i < rows.size(); ++i) {
        rows[i]->Progress->SetValue(tasks[i].current, tasks[i].total, tasks[i].pointsPerSecond);
        rows[i]->open = tasks[i].open;
    }
}

void RunningTasks::Rebuild(const std::vector<Task>& tasks) {
    for (RunningTask* row : rows)
        row->Owner().Destroy();
    rows.clear();
    shown.clear();
    for (const Task& task : tasks) {
        auto* row = Engine::Templates::Create<RunningTask>(RowTemplate, *RowsParent);
        if (row == nullptr)
            break;  // the template's error is in the log already
        // Named after what it shows, so that a scripted tap can pick it.
        row->Owner().SetName(task.elementName);
        row->Name->SetText(task.name);
        row->Icon->Owner().SetActive(!task.widePicture);
        row->Wide->Owner().SetActive(task.widePicture);
        (task.widePicture ? row->Wide : row->Icon)->SetPicture(task.picture);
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
        height += (row != nullptr ? row->Size().y : 0.0f) + (i > 0 ? spacing : 0.0f);
    }
    own->SetSize({own->Size().x, height});
}

}  // namespace Tarvic::Scripts::UI::MainScreen
