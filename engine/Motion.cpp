#include "engine/Motion.h"

#include "platform/ProcessState.h"

namespace Tarvic::Engine {

namespace {

bool reducedMotion = false;

[[maybe_unused]] const bool registered = Platform::ProcessState::Register(
    "Engine::Motion", [] { reducedMotion = false; }, [] { return !reducedMotion; });

}  // namespace

bool Motion::Reduced() {
    return reducedMotion;
}

void Motion::SetReduced(bool reduced) {
    reducedMotion = reduced;
}

}  // namespace Tarvic::Engine
