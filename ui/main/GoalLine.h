#pragma once

#include <cstdint>
#include <vector>

#include "engine/View.h"
#include "ui/main/NextGoal.h"

namespace Tarvic::Engine {
class TextLabel;
}

namespace Tarvic::Scripts::UI::MainScreen {

// The line on the main screen that says what the tribe works toward (see
// NextGoal for the order); a tap opens the screen of the record it names, on
// that record, or the chronicle once the age is complete. It polls what the
// goal depends on every frame (statuses, stock, head count, events, the
// language) and words the line only when one of them changed; with work
// under way as the goal, also when its whole seconds left change.
//
// Template (assets/ui/main/GoalLine.json): "Panel", the button, hidden
// without a goal, and in it "Text", the line (two at most, wrapped at words).
class GoalLine : public Engine::View {
public:
    const NextGoal& Goal() const { return goal; }
    Engine::SceneObject* Panel = nullptr;
    Engine::TextLabel* Text = nullptr;

    // Opens what the goal names.
    void Open();

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnFrame() override;

private:
    // Whether the inputs differ from the last frame's (kept in `inputs`).
    bool InputsChanged();
    void Refresh();

    NextGoal goal;
    std::vector<std::int64_t> inputs;
    std::vector<std::int64_t> scratch;
    bool drawn = false;
};

}  // namespace Tarvic::Scripts::UI::MainScreen
