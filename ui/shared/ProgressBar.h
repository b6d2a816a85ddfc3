#pragma once

#include <string>

#include "engine/View.h"

namespace Tarvic::Engine {
class Image;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI {

// The small fill bar with "current/total" under it, driven by the list item
// or card that holds it (research, construction, upgrades, activities).
//
// Template (assets/ui/shared/ProgressBar.json): an image "progress" with a
// fill and a text label "percentText".
class ProgressBar : public Engine::View {
public:
    // Fill := current / total, as given (no clamping: the widget draws what
    // fits); text := both rounded up, "13/100".
    void SetValue(float current, float total);

    // "13/100" for (12.2, 100).
    static std::string FormatValue(float current, float total);

    Engine::Image* progress = nullptr;
    Engine::TextLabel* percentText = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
};

}  // namespace Tarvic::Scripts::UI
