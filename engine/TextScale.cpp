#include "engine/TextScale.h"

#include <algorithm>

#include "platform/ProcessState.h"

namespace Tarvic::Engine {

namespace {

// A new game starts at normal size until its settings say otherwise. The
// generation is kept, so that a layout made before the reset is stale after it.
[[maybe_unused]] const bool registered = Platform::ProcessState::Register(
    "Engine::TextScale", [] { TextScale::SetPercent(100); },
    [] { return TextScale::Percent() == 100; });

}  // namespace

bool TextScale::Offered(int percent) {
    return std::find(Percents.begin(), Percents.end(), percent) != Percents.end();
}

void TextScale::SetPercent(int percent) {
    if (!Offered(percent))
        percent = 100;
    if (percent_ == percent)
        return;
    percent_ = percent;
    factor_ = static_cast<float>(percent) / 100.0f;
    ++generation_;
}

}  // namespace Tarvic::Engine
