#include "ui/main/GoalLine.h"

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
    binding.Bind("Goal", Panel).Bind("Text", Text);
}

void GoalLine::OnBound() {
    Tarvic::UI::ItemButton::Bind(*Panel, "GoalLine", [this] { Open(); });
    Panel->SetActive(false);
}

void GoalLine::Open() {
    if (Core::GlobalRepository::GameModel.get() != goalModel)
        Refresh();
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
    // What the goal reads: the model's revision (statuses, stock, events and
    // head count change it) and the language.
    const auto* model = Core::GlobalRepository::GameModel.get();
    Inputs now{Memdra::Localization::LocalizationManager::TextsGeneration(), model,
               model != nullptr ? model->Revision() : 0, -1};
    // Another world (a new tribe, an import): the records the goal names are
    // gone, and nothing of them is read.
    if (model == goalModel && goal.kind == NextGoal::Kind::running) {
        // The whole seconds left, as the row of the same work counts them,
        // looked at ten times a second: the line follows the row within a
        // few frames.
        if (GetScene().FrameCount() % 6 == 0) {
            RunningTasks::Task task = goal.task;
            RunningTasks::Measure(GetScene(), task);
            secondsShown = NextGoal::WholeSecondsLeft(task);
        }
        now.secondsLeft = secondsShown;
    }
    if (drawn && model == goalModel && now == inputs)
        return false;
    inputs = now;
    return true;
}

void GoalLine::Refresh() {
    const auto* population = Core::PopulationManager::instance;
    goalModel = Core::GlobalRepository::GameModel.get();
    goal = NextGoal::Find(population != nullptr ? population->FoodPerPop() : 1.0f,
                          RunningTasks::Gather(GetScene()));
    secondsShown = goal.secondsLeft;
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
