#include "ui/main/Tutorial.h"

#include <string>

#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TemplateError.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

namespace Tarvic::Scripts::UI {

void Tutorial::BindElements(Engine::TemplateBinding& binding) {
    binding.BindChildren("Steps", steps);
}

void Tutorial::OnBound() {
    GetScene().Screens().Push(Owner(), Engine::ScreenStack::Kind::Popup);
    for (Engine::SceneObject* step : steps) {
        Engine::SceneObject* next = step->FindDescendant("NextButton");
        auto* button = next != nullptr ? next->GetComponent<Engine::Button>() : nullptr;
        if (button == nullptr) {
            // A step nobody can leave would trap the player behind it.
            throw Engine::TemplateError("Tutorial on \"" + Owner().Path() + "\": step \"" +
                                        step->Name() + "\" has no button \"NextButton\"");
        }
        button->SetOnTap([this] { NextStep(); });
    }
}

void Tutorial::OnFirstFrame() {
    // Only the key's presence counts, not its value.
    if (Platform::Services::GetSettings().HasKey(FinishedKey)) {
        Owner().Destroy();
        return;
    }
    StartTutorial();
}

void Tutorial::StartTutorial() {
    for (Engine::SceneObject* step : steps)
        step->SetActive(false);
    currentStep = 0;
    NextStep();
    YieldToScreens();
}

void Tutorial::OnFrame() {
    YieldToScreens();
}

void Tutorial::YieldToScreens() {
    if (steps.empty() || Owner().IsDestroyed())
        return;
    auto& stack = GetScene().Screens();
    bool screenOpen = false;
    for (const Engine::SceneObject* shown : stack.Shown())
        screenOpen = screenOpen || stack.KindOf(*shown) == Engine::ScreenStack::Kind::Screen;
    if (screenOpen == yielding)
        return;
    yielding = screenOpen;
    // Off the stack while aside: Escape, a pad's B and a screen reader see the
    // screen on top, not a guide that is out of sight.
    steps.front()->Parent()->SetActive(!yielding);
    if (yielding)
        stack.Pop(Owner());
    else
        stack.Push(Owner(), Engine::ScreenStack::Kind::Popup);
}

void Tutorial::NextStep() {
    // A tap can still arrive after the guide was marked destroyed, and must not move it on.
    if (Owner().IsDestroyed())
        return;
    const int count = static_cast<int>(steps.size());
    Platform::Log::Debug(std::to_string(currentStep));
    Platform::Log::Debug(std::to_string(count));
    // currentStep is the index of the step to show next, so the visible one is currentStep - 1.
    // With three steps, the first three calls show 0, 1 and 2 and the fourth finishes; with no
    // steps the first call finishes at once.
    if (currentStep >= count) {
        FinishTutorial();
        return;
    }
    if (currentStep >= 1)
        steps[static_cast<std::size_t>(currentStep - 1)]->SetActive(false);
    steps[static_cast<std::size_t>(currentStep)]->SetActive(true);
    currentStep += 1;
}

void Tutorial::FinishTutorial() {
    // No flush of its own: the next save of the settings takes it along.
    Platform::Services::GetSettings().SetInt(FinishedKey, 1);
    Owner().Destroy();
}

void Tutorial::OnDestroy() {
    GetScene().Screens().Pop(Owner());
}

}  // namespace Tarvic::Scripts::UI
