#include "ui/main/TipBalloon.h"

#include <algorithm>

#include "engine/Layout.h"
#include "engine/LayoutEngine.h"
#include "engine/SceneObject.h"
#include "engine/TemplateBinding.h"
#include "engine/TextLabel.h"
#include "engine/TextMeasure.h"
#include "engine/Tip.h"

namespace Tarvic::Scripts::UI::MainScreen {

void TipBalloon::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Balloon", Balloon).Bind("Text", Text);
    if (Balloon != nullptr)
        layout = Balloon->GetComponent<Engine::Layout>();
}

void TipBalloon::OnDestroy() {
    Engine::Tip::Forget(GetScene());
}

void TipBalloon::OnFrame() {
    const Engine::Tip::Pointed& pointed = Engine::Tip::Current(GetScene());
    Balloon->SetActive(pointed.shown);
    if (!pointed.shown || layout == nullptr)
        return;
    Text->SetText(pointed.text);
    constexpr float screenWidth = Engine::LayoutEngine::ReferenceWidth;
    const float width =
        std::min(screenWidth,
                 Engine::TextMeasure::Width(pointed.text, Text->FontSize(), Text->Bold()) * 1.04f +
                     2.0f + 2.0f * Padding);
    const float height = layout->Size().y;
    // Under the element, centred on it, and never past the screen's edges;
    // above it when there is no room below.
    const Engine::Rect& anchor = pointed.anchor;
    const float x =
        std::clamp(anchor.x + anchor.width / 2.0f - width / 2.0f, 0.0f, screenWidth - width);
    float y = anchor.Bottom() + Gap;
    if (y + height > Engine::LayoutEngine::ReferenceHeight)
        y = std::max(0.0f, anchor.y - Gap - height);
    layout->SetSize({width, height});
    layout->SetPosition({x, y});
}

}  // namespace Tarvic::Scripts::UI::MainScreen
