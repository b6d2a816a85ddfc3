#include "ui/shared/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "core/GlobalRepository.h"
#include "core/PointsProcessor.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "model/GameModel.h"

namespace Tarvic::Scripts::UI {

namespace {

// A float rounded up to a whole number. Values past what a 64-bit integer
// holds (or NaN, from a broken record) print as the nearest bound or 0 rather
// than overflow.
std::string Ceiling(float value) {
    const double up = std::ceil(static_cast<double>(value));
    if (std::isnan(up))
        return "0";
    constexpr double limit = 9.2e18;
    if (up >= limit)
        return std::to_string(std::numeric_limits<std::int64_t>::max());
    if (up <= -limit)
        return std::to_string(std::numeric_limits<std::int64_t>::min());
    return std::to_string(static_cast<std::int64_t>(up));
}

}  // namespace

void ProgressBar::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("progress", progress).Bind("percentText", percentText);
    if (Engine::SceneObject* time = binding.FindOptional("TimeLeft"))
        TimeLeft = time->GetComponent<Engine::TextLabel>();
    Hourglass = binding.FindOptional("Hourglass");
}

std::string ProgressBar::FormatTimeLeft(double seconds) {
    if (std::isnan(seconds) || seconds < 0.0)
        seconds = 0.0;
    // A week is more than any record of the game takes: the text stays short.
    constexpr double longest = 7.0 * 24.0 * 3600.0;
    const auto whole = static_cast<std::int64_t>(std::ceil(std::min(seconds, longest)));
    const auto hours = whole / 3600;
    const auto minutes = whole / 60 % 60;
    const auto rest = whole % 60;
    char text[32];
    if (hours > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(rest));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(minutes),
                      static_cast<long long>(rest));
    return text;
}

float ProgressBar::ResearchSpeed(const Engine::Scene& scene) {
    // Every bar of a research asks on every frame: as the progress processor
    // does, the sum of the effects is taken again about once a second.
    static const Engine::Scene* askedScene = nullptr;
    static const Core::Model::GameModel* askedModel = nullptr;
    static std::uint64_t askedFrame = 0;
    static int modificator = 0;
    const Core::Model::GameModel* model = Core::GlobalRepository::GameModel.get();
    constexpr std::uint64_t second = 60;
    if (&scene != askedScene || model != askedModel || scene.FrameCount() < askedFrame ||
        scene.FrameCount() - askedFrame >= second || askedFrame == 0) {
        askedScene = &scene;
        askedModel = model;
        askedFrame = scene.FrameCount();
        modificator = model != nullptr ? model->ResearchSpeedModificator() : 0;
    }
    return (Core::PointsProcessor::basicResearchSpeed + static_cast<float>(modificator)) / 100.0f *
           Core::GlobalRepository::testSpeedMultiplyer;
}

float ProgressBar::WorkSpeed() {
    return Core::GlobalRepository::testSpeedMultiplyer;
}

void ProgressBar::SetValue(float current, float total, float pointsPerSecond) {
    SetValue(current, total);
    const std::optional<double> left = SecondsLeft(current, total, pointsPerSecond);
    if (TimeLeft != nullptr) {
        TimeLeft->Owner().SetActive(left.has_value());
        if (left) {
            // The text changes once a second: it is made again only then.
            const double seconds = *left;
            if (!(seconds == shownSeconds)) {
                shownSeconds = seconds;
                TimeLeft->SetText(FormatTimeLeft(seconds));
            }
        }
    }
    if (Hourglass != nullptr)
        Hourglass->SetActive(left.has_value() && TimeLeft != nullptr);
}

std::string ProgressBar::FormatValue(float current, float total) {
    return Ceiling(current) + "/" + Ceiling(total);
}

void ProgressBar::SetValue(float current, float total) {
    progress->SetFill(current / total);
    percentText->SetText(FormatValue(current, total));
}

}  // namespace Tarvic::Scripts::UI
