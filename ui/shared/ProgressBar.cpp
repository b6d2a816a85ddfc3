#include "ui/shared/ProgressBar.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Image.h"
#include "engine/TextLabel.h"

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
}

std::string ProgressBar::FormatValue(float current, float total) {
    return Ceiling(current) + "/" + Ceiling(total);
}

void ProgressBar::SetValue(float current, float total) {
    progress->SetFill(current / total);
    percentText->SetText(FormatValue(current, total));
}

}  // namespace Tarvic::Scripts::UI
