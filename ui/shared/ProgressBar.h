#pragma once

#include <cmath>
#include <optional>
#include <string>

#include "engine/View.h"

namespace Tarvic::Engine {
class Image;
class Scene;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI {

// The small fill bar with "current/total" under it, driven by the list item
// or card that holds it (research, construction, upgrades, activities).
//
// Template (assets/ui/shared/ProgressBar.json): an image "progress" with a
// fill and a text label "percentText"; optionally a text label "TimeLeft"
// and an element "Hourglass" beside it, shown while a speed is known.
class ProgressBar : public Engine::View {
public:
    // Fill := current / total, as given (no clamping: the widget draws what
    // fits); text := both rounded up, "13/100".
    void SetValue(float current, float total);
    // The same, and the time left at that many points a second ("0:05"), in
    // whole seconds rounded down to agree with the points rounded up; no time
    // is shown without a positive speed.
    void SetValue(float current, float total, float pointsPerSecond);

    // The whole seconds the bar shows left (rounded down); none without a
    // positive speed.
    static std::optional<double> SecondsLeft(float current, float total, float pointsPerSecond) {
        if (!(pointsPerSecond > 0.0f && std::isfinite(pointsPerSecond)))
            return std::nullopt;
        // The points round up, so the seconds round down: at one point a
        // second both add up to the total, and a bar that reads full has no
        // time left.
        if (std::ceil(static_cast<double>(current)) >= std::ceil(static_cast<double>(total)))
            return 0.0;
        const double left = static_cast<double>(total) - static_cast<double>(current);
        return std::floor(left / static_cast<double>(pointsPerSecond));
    }
    // "13/100" for (12.2, 100).
    static std::string FormatValue(float current, float total);
    // "0:05", "12:30", "1:02:03": whole seconds, rounded up; "0:00" when done.
    static std::string FormatTimeLeft(double seconds);
    // Points a second now: research at the research speed, construction,
    // upgrades and trips at one point a second, both times the game speed.
    static float ResearchSpeed(const Engine::Scene& scene);
    static float WorkSpeed();

    Engine::Image* progress = nullptr;
    Engine::TextLabel* percentText = nullptr;
    Engine::TextLabel* TimeLeft = nullptr;
    Engine::SceneObject* Hourglass = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;

private:
    // The whole seconds the time text shows.
    double shownSeconds = -1.0;
};

}  // namespace Tarvic::Scripts::UI
