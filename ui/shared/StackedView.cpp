#include "ui/shared/StackedView.h"

#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TemplateBinding.h"
#include "ui/shared/ScreenCaptions.h"

namespace Tarvic::UI {

void StackedView::BindContent(Engine::TemplateBinding&) {}

void StackedView::BindElements(Engine::TemplateBinding& binding) {
    BindContent(binding);
    binding.Bind("CloseButton", closeButton);
}

void StackedView::OnBound() {
    GetScene().Screens().Push(Owner(), kind_);
    ScreenCaptions::Attach(Owner());
    closeButton->SetOnTap([this] { Close(); });
    OnOpened();
}

void StackedView::OnDestroy() {
    OnClosing();
    GetScene().Screens().Pop(Owner());
}

void StackedView::Close() {
    if (Owner().IsDestroyed())
        return;
    OnClosedByPlayer();
    Owner().Destroy();
}

}  // namespace Tarvic::UI
