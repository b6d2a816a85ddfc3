#include "ui/shared/Popup.h"

#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TemplateBinding.h"
#include "ui/shared/ScreenCaptions.h"

namespace Tarvic::UI {

void Popup::BindContent(Engine::TemplateBinding&) {}

void Popup::BindElements(Engine::TemplateBinding& binding) {
    BindContent(binding);
    binding.Bind("CloseButton", closeButton);
}

void Popup::OnBound() {
    GetScene().Screens().Push(Owner(), Engine::ScreenStack::Kind::Popup);
    ScreenCaptions::Attach(Owner());
    closeButton->SetOnTap([this] { Close(); });
    OnOpened();
}

void Popup::OnDestroy() {
    OnClosing();
    GetScene().Screens().Pop(Owner());
}

void Popup::Close() {
    Owner().Destroy();
}

}  // namespace Tarvic::UI
