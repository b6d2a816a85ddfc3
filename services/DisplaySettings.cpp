#include "services/DisplaySettings.h"

#include <string>

#include "engine/Motion.h"
#include "engine/TextScale.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace Tarvic {

void DisplaySettings::Apply(bool reduceMotionByDefault) {
    auto& settings = Platform::Services::GetSettings();
    const int percent = settings.GetInt(TextSizeKey, 100);
    if (!Engine::TextScale::Offered(percent))
        Platform::Log::Error("settings: text size " + std::to_string(percent) +
                             " is not offered, normal size instead");
    Engine::TextScale::SetPercent(percent);
    Engine::Motion::SetReduced(settings.GetInt(ReduceMotionKey, reduceMotionByDefault ? 1 : 0) !=
                               0);
}

int DisplaySettings::TextSize() {
    return Engine::TextScale::Percent();
}

void DisplaySettings::SetTextSize(int percent) {
    Engine::TextScale::SetPercent(percent);
    auto& settings = Platform::Services::GetSettings();
    settings.SetInt(TextSizeKey, Engine::TextScale::Percent());
    settings.Save();
    Platform::Log::Info("text size " + std::to_string(Engine::TextScale::Percent()) + "%");
}

int DisplaySettings::NextTextSize() {
    const auto& sizes = Engine::TextScale::Percents;
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
        if (sizes[i] == TextSize())
            return sizes[i + 1];
    }
    return sizes.front();
}

bool DisplaySettings::ReduceMotion() {
    return Engine::Motion::Reduced();
}

void DisplaySettings::SetReduceMotion(bool reduce) {
    Engine::Motion::SetReduced(reduce);
    auto& settings = Platform::Services::GetSettings();
    settings.SetInt(ReduceMotionKey, reduce ? 1 : 0);
    settings.Save();
    Platform::Log::Info(std::string("reduce motion ") + (reduce ? "on" : "off"));
}

}  // namespace Tarvic
