#include "ui/main/KeysPopup.h"

#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "ui/shared/ScreenCaptions.h"

namespace Tarvic::Scripts::UI {

void KeysPopup::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("CloseButton", closeButton);
}

void KeysPopup::OnBound() {
    GetScene().Screens().Push(Owner(), Engine::ScreenStack::Kind::Popup);
    Tarvic::UI::ScreenCaptions::Attach(Owner());
    closeButton->SetOnTap([this] { Close(); });
}

void KeysPopup::OnDestroy() {
    GetScene().Screens().Pop(Owner());
}

void KeysPopup::Close() {
    Owner().Destroy();
}

}  // namespace Tarvic::Scripts::UI
