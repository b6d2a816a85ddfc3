#pragma once

#include "engine/View.h"

namespace Tarvic::Engine {
class Button;
}  // namespace Tarvic::Engine

namespace Tarvic::UI {

// What every pop-up over the screens has in common: while it is open it is on
// the scene's stack of screens (Escape and a pad's B close the top one), its
// fixed captions come from the localization file, and its "CloseButton"
// closes it.
//
//   class KeysPopup : public Tarvic::UI::Popup { ... };
//
// A pop-up binds its other elements in BindContent, sets itself up in
// OnOpened and lets go of what it holds in OnClosing.
class Popup : public Engine::View {
public:
    // Closes it at the end of the frame; a second call changes nothing.
    void Close();

protected:
    virtual void BindContent(Engine::TemplateBinding& binding);
    // After every element is bound, the pop-up is on the stack and its
    // captions are attached.
    virtual void OnOpened() {}
    // Before it leaves the stack; the elements may be unbound (nullptr) when
    // the template lacked one.
    virtual void OnClosing() {}

private:
    void BindElements(Engine::TemplateBinding& binding) final;
    void OnBound() final;
    void OnDestroy() final;

    Engine::Button* closeButton = nullptr;
};

}  // namespace Tarvic::UI
