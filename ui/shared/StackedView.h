#pragma once

#include "engine/ScreenStack.h"
#include "engine/View.h"

namespace Tarvic::Engine {
class Button;
}  // namespace Tarvic::Engine

namespace Tarvic::UI {

// What every screen and pop-up the player opens has in common: while it is
// open it is on the scene's stack of screens (Escape and a pad's B close the
// top one), its fixed captions come from the localization file, and its
// "CloseButton" closes it. Views derive from Popup or ScreenView.
//
// A view binds its other elements in BindContent, sets itself up in
// OnOpened, does what a close by the player means in OnClosedByPlayer, and
// lets go of what it holds in OnClosing.
class StackedView : public Engine::View {
public:
    // Closes it at the end of the frame; a second call changes nothing.
    void Close();

protected:
    explicit StackedView(Engine::ScreenStack::Kind kind) : kind_(kind) {}

    virtual void BindContent(Engine::TemplateBinding& binding);
    // After every element is bound, the view is on the stack and its
    // captions are attached.
    virtual void OnOpened() {}
    // Closed by the player (its button, Escape), not gone with its parent;
    // before it is destroyed.
    virtual void OnClosedByPlayer() {}
    // Before it leaves the stack, however it goes; the elements may be
    // unbound (nullptr) when the template lacked one.
    virtual void OnClosing() {}

private:
    void BindElements(Engine::TemplateBinding& binding) final;
    void OnBound() final;
    void OnDestroy() final;

    Engine::ScreenStack::Kind kind_;
    Engine::Button* closeButton = nullptr;
};

}  // namespace Tarvic::UI
