#pragma once

#include <cstdint>

#include "engine/View.h"
#include "ui/main/NextGoal.h"

namespace Tarvic::Engine {
class TextLabel;
}

namespace Tarvic::Scripts::UI::MainScreen {

// The line on the main screen that says what the tribe works toward (see
// NextGoal for the order); a tap opens the screen of the record it names, on
// that record, or the chronicle once the age is complete. It polls the
// model's revision and the language every frame and words the line only when
// one of them changed; with work under way as the goal, also when its whole
// seconds left change (looked at ten times a second).
//
// Template (assets/ui/main/GoalLine.json): "Goal", the button, hidden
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
    struct Inputs {
        unsigned texts = 0;
        const void* model = nullptr;
        std::uint64_t revision = 0;
        long long secondsLeft = -1;
        bool operator==(const Inputs&) const = default;
    };
    Inputs inputs;
    // The model the goal was found in.
    const void* goalModel = nullptr;
    long long secondsShown = -1;
    bool drawn = false;
};

}  // namespace Tarvic::Scripts::UI::MainScreen
