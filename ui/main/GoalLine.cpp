#include "ui/main/GoalLine.h"

#include <bit>
#include <cmath>

#include "core/GlobalRepository.h"
#include "core/PopulationManager.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "model/GameModel.h"
#include "services/LocalizationManager.h"
#include "ui/main/MainScene.h"
#include "ui/shared/ItemButton.h"
#include "ui/shared/Wording.h"

namespace Tarvic::Scripts::UI::MainScreen {

void GoalLine::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Panel", Panel).Bind("Text", Text);
}

void GoalLine::OnBound() {
    Tarvic::UI::ItemButton::Bind(*Panel, "GoalLine", [this] { Open(); });
    Panel->SetActive(false);
}

void GoalLine::Open() {
    Engine::Scene& scene = GetScene();
    using Kind = NextGoal::Kind;
    if (goal.kind == Kind::complete) {
        MainScene::OpenChronicle(scene);
        return;
    }
    if (goal.kind == Kind::none)
        return;
    // The rows' opener shows a record on its screen whatever runs.
    RunningTasks::Task task = goal.task;
    task.tech = goal.tech;
    task.building = goal.building;
    task.upgrade = goal.upgrade;
    task.activity = goal.activity;
    using TaskKind = RunningTasks::Task::Kind;
    task.kind = goal.tech != nullptr       ? TaskKind::research
                : goal.building != nullptr ? TaskKind::construction
                                           : TaskKind::trip;
    if (task.tech == nullptr && task.building == nullptr && task.activity == nullptr)
        return;
    RunningTasks::Open(scene, task);
}

bool GoalLine::InputsChanged() {
    const auto* model = Core::GlobalRepository::GameModel.get();
    scratch.clear();
    scratch.push_back(Memdra::Localization::LocalizationManager::TextsGeneration());
    if (model != nullptr) {
        for (const auto& tech : model->GetTechnologies())
            scratch.push_back(static_cast<std::int64_t>(tech->Status()));
        for (const auto& building : model->GetBuildings()) {
            scratch.push_back(static_cast<std::int64_t>(building->Status()));
            for (const auto& upgrade : building->Upgrades())
                scratch.push_back(static_cast<std::int64_t>(upgrade->Status()));
        }
        for (const auto& activity : model->GetActivities())
            scratch.push_back(static_cast<std::int64_t>(activity->Status()));
        for (const auto& item : model->ResourceInventory().Inventory())
            scratch.push_back(static_cast<std::int64_t>(item->label) << 32 | item->amount);
        // Income and limit follow from what is finished and the events.
        const auto& events = model->ActiveEvents();
        scratch.push_back(static_cast<std::int64_t>(events.size()));
        scratch.push_back(std::bit_cast<std::int64_t>(
            events.empty() ? nullptr : static_cast<const void*>(events.back().get())));
        scratch.push_back(std::bit_cast<std::int32_t>(model->Population()));
    }
    if (goal.kind == NextGoal::Kind::running) {
        // The whole seconds left, as the row of the same work counts them.
        long long left = -2;
        for (const RunningTasks::Task& task : RunningTasks::Gather(GetScene())) {
            if (task.record == goal.task.record)
                left = NextGoal::WholeSecondsLeft(task);
        }
        scratch.push_back(left);
    }
    if (drawn && scratch == inputs)
        return false;
    inputs.swap(scratch);
    return true;
}

void GoalLine::Refresh() {
    const auto* population = Core::PopulationManager::instance;
    goal = NextGoal::Find(population != nullptr ? population->FoodPerPop() : 1.0f,
                          RunningTasks::Gather(GetScene()));
    const std::string text = goal.Text();
    Text->SetText(text);
    Panel->SetActive(!text.empty());
    drawn = true;
}

void GoalLine::OnFrame() {
    if (InputsChanged())
        Refresh();
}

}  // namespace Tarvic::Scripts::UI::MainScreen
