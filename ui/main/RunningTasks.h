#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/View.h"
#include "model/Activity.h"
#include "model/Building.h"
#include "model/BuildingUpgrade.h"
#include "model/Tech.h"
#include "services/PushNotificationManager.h"

namespace Tarvic::Engine {
class Image;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI {
class ProgressBar;
}

namespace Tarvic::Scripts::UI::MainScreen {

// One row of RunningTasks: a picture, a name, the progress with the time
// left; a tap opens the screen of what it shows.
//
// Template (assets/ui/main/RunningTask.json): "Icon" and "Wide" (images, the
// square and the landscape picture), "Name", "ProgressBar"; the row's own
// element is its button.
class RunningTask : public Engine::View {
public:
    Engine::Image* Icon = nullptr;
    Engine::Image* Wide = nullptr;
    Engine::TextLabel* Name = nullptr;
    ProgressBar* Progress = nullptr;
    std::function<void()> open;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
};

// What is under way, in sight from the main screen: the research, the
// construction or upgrade and the trips, each with its progress and the time
// left; tapping one opens its screen on it. The block takes the height of
// its rows and grows upwards from the menu.
//
// Template (assets/ui/main/RunningTasks.json): "Rows", a list.
class RunningTasks : public Engine::View {
public:
    static constexpr const char* RowTemplate = "main/RunningTask";

    // What one row shows, gathered from the model every frame: only the
    // record and its progress; names and pictures are read for a new row.
    struct Task {
        enum class Kind { research, construction, upgrade, trip };
        Kind kind = Kind::research;
        const void* record = nullptr;
        Core::Model::Tech* tech = nullptr;
        Core::Model::Building* building = nullptr;
        const Core::Model::BuildingUpgrade* upgrade = nullptr;
        Core::Model::Activity* activity = nullptr;
        float current = 0.0f;
        float total = 0.0f;
        float pointsPerSecond = 0.0f;
    };

    // Everything in progress now: research, construction, upgrades, trips.
    // (Measure fills in a task's points and speed from its record.)
    static void Measure(const Engine::Scene& scene, Task& task);
    static std::vector<Task> Gather(const Engine::Scene& scene);
    // Opens the screen of a task on its record.
    static void Open(Engine::Scene& scene, const Task& task);
    // Opens the screen of the record a warning names (a click on it); false
    // when the model has no such record.
    static bool Open(Engine::Scene& scene, const FinishWarning& warning);

    const std::vector<RunningTask*>& Rows() const { return rows; }

    Engine::SceneObject* RowsParent = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnFrame() override;

private:
    void Rebuild(const std::vector<Task>& tasks);
    void FitHeight();

    std::vector<const void*> shown;
    // The texts the rows were named in.
    unsigned shownTexts = 0;
    std::vector<RunningTask*> rows;
};

}  // namespace Tarvic::Scripts::UI::MainScreen
