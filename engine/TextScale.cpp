#include "engine/TextScale.h"

#include <algorithm>

#include "platform/ProcessState.h"

namespace Tarvic::Engine {

namespace {

struct State {
    int percent = 100;
    std::uint64_t generation = 0;
};

State& TheState() {
    static State state;
    return state;
}

// A new game starts at normal size until its settings say otherwise. The
// generation is kept, so that a layout made before the reset is stale after it.
[[maybe_unused]] const bool registered = Platform::ProcessState::Register(
    "Engine::TextScale", [] { TextScale::SetPercent(100); },
    [] { return TheState().percent == 100; });

}  // namespace

float TextScale::Factor() {
    return static_cast<float>(TheState().percent) / 100.0f;
}

int TextScale::Percent() {
    return TheState().percent;
}

bool TextScale::Offered(int percent) {
    return std::find(Percents.begin(), Percents.end(), percent) != Percents.end();
}

void TextScale::SetPercent(int percent) {
    if (!Offered(percent))
        percent = 100;
    State& state = TheState();
    if (state.percent == percent)
        return;
    state.percent = percent;
    ++state.generation;
}

std::uint64_t TextScale::Generation() {
    return TheState().generation;
}

}  // namespace Tarvic::Engine
