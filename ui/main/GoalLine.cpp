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
    // What the goal reads, folded into one number: the model's revision
    // (statuses, stock, events and head count change it) and the language.
    std::uint64_t hash = Memdra::Localization::LocalizationManager::TextsGeneration();
    const auto mix = [&hash](std::uint64_t value) { hash = (hash ^ value) * 0x100000001B3ull; };
    const auto* model = Core::GlobalRepository::GameModel.get();
    // Another world (a new tribe, an import): the records the goal names are gone.
    if (model != goalModel)
        return true;
    if (model != nullptr)
        mix(model->Revision());
    if (goal.kind == NextGoal::Kind::running) {
        // The whole seconds left, as the row of the same work counts them,
        // looked at ten times a second: the line follows the row within a
        // few frames.
        if (GetScene().FrameCount() % 6 == 0) {
            RunningTasks::Task task = goal.task;
            RunningTasks::Measure(GetScene(), task);
            secondsShown = NextGoal::WholeSecondsLeft(task);
        }
        mix(static_cast<std::uint64_t>(secondsShown));
    }
    if (drawn && hash == inputs)
        return false;
    inputs = hash;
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
