#pragma once

#include <functional>

#include "engine/View.h"
#include "platform/DateTime.h"

namespace Tarvic::Engine {
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI {

// A short notice on the main screen when the tribe reaches a first of the
// chronicle (the first fire, a hundred people, ...): shown for a while, a tap
// opens the chronicle. Looks once a second, also for the end of the age.
//
// Template (assets/ui/main/ChronicleNotice.json): "Panel", a button with "Text".
class ChronicleNotice : public Engine::View {
public:
    static constexpr double ShownSeconds = 12.0;

    // Opens the chronicle; set by the main scene.
    std::function<void()> openChronicle;
    // Opens the pop-up of the end of the age when everything is finished
    // (once; the chronicle keeps that it came); false while it cannot show
    // yet (another pop-up is open). Set by the main scene.
    std::function<bool()> showEnding;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnFrame() override;

private:
    Engine::SceneObject* panel = nullptr;
    Engine::TextLabel* text = nullptr;
    Platform::DateTime lastLook;
    Platform::DateTime shownSince;
    bool shown = false;
};

}  // namespace Tarvic::Scripts::UI
