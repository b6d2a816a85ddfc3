#pragma once

#include <cstddef>
#include <string>

#include "engine/View.h"
#include "model/Activity.h"
#include "ui/shared/Watched.h"

namespace Tarvic::Engine {
class Button;
class Image;
class TextLabel;
}  // namespace Tarvic::Engine
namespace Tarvic::Scripts::UI {
class ProgressBar;
}
namespace Tarvic::Core::Model {
class GameModel;
}

namespace Tarvic {

class LootBlock;

// The detail card of one activity: start button, progress, or the loot. How
// many activities may run at once follows the population: one always, a
// second from 100 people, a third from 200, never a fourth.
class ActivityCard : public Engine::View {
public:
    void Init(Core::Model::Activity& model);
    void StartActivity();

    Core::Model::Activity* GetActivity() const { return activity; }
    bool IsLocked() const { return locked; }

    Engine::TextLabel* Name = nullptr;
    Engine::Image* ActivityImage = nullptr;
    Engine::SceneObject* Inactive = nullptr;
    Engine::SceneObject* Active = nullptr;
    Engine::TextLabel* ActiveDescription = nullptr;
    Engine::Button* StartActivityButton = nullptr;
    Engine::SceneObject* StartActivityButtonLocked = nullptr;
    Engine::SceneObject* InProgress = nullptr;
    Engine::TextLabel* InProgressDesctiption = nullptr;
    Scripts::UI::ProgressBar* ProgressBar = nullptr;
    LootBlock* Finished = nullptr;
    // Part of the template; the card leaves it as it is.
    Engine::SceneObject* Requirements = nullptr;
    // How long a trip takes, before it starts.
    Engine::TextLabel* Duration = nullptr;
    // On the locked start button: how many people the next trip waits for.
    Engine::TextLabel* Needs = nullptr;

    // The text of Needs for `running` trips under way and `people` (whole
    // people): "needs 100 people; 87 now", or, when the camp can never hold
    // that many, what it holds at most; empty when another trip may start.
    static std::string NeedsText(std::size_t running, int people, int highestLimit);
    // The most people the camp can ever hold: the starting limit and every
    // limit a technology, a building or an upgrade can add.
    static int HighestPopulationLimit(const Core::Model::GameModel& model);
    // Whether one more activity may start now.
    static bool IsUnlocked();

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnFrame() override;

private:
    void Render();
    void ShowNeeds();

    Core::Model::Activity* activity = nullptr;
    bool locked = false;
    int highestLimit = -1;
    UI::Watched<Core::Model::Activity::ActivityStatus> currentStatus{
        Core::Model::Activity::ActivityStatus::inactive};
};

}  // namespace Tarvic
