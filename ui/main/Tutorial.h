#pragma once

#include <vector>

#include "engine/View.h"

namespace Tarvic::Scripts::UI {

// The first-run guide: steps shown one at a time, each advanced by its own
// button; after the last one the settings flag "tutorial_finished" keeps the
// guide away for good.
//
// Template (assets/ui/main/Tutorial.json): an element "Steps" whose children
// are the steps, each holding a button "NextButton".
//
// A screen opened while it shows (a warning clicked on the desktop at the
// first start, which asked for that record) comes first: the guide steps
// aside, out of sight and off the stack of screens, and is back at the same
// step once no screen is open.
class Tutorial : public Engine::View {
public:
    static constexpr const char* FinishedKey = "tutorial_finished";

    // Hides the step on screen and shows the next one; after the last, finishes.
    void NextStep();

    const std::vector<Engine::SceneObject*>& Steps() const { return steps; }
    int CurrentStep() const { return currentStep; }
    // Stepped aside for a screen.
    bool Yielding() const { return yielding; }

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnDestroy() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void StartTutorial();
    void FinishTutorial();
    void YieldToScreens();

    std::vector<Engine::SceneObject*> steps;
    int currentStep = 0;
    bool yielding = false;
};

}  // namespace Tarvic::Scripts::UI
