/*
 * Sets up the process-wide state that a benchmarked game runs on and takes it down again. The
 * constructor clears what an earlier game cached before it builds the device, and the destructor
 * resets the game's state while the device still exists.
 */
#include "bench/support/BenchSandbox.h"

#include <utility>

#include "core/Game.h"
#include "engine/Templates.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace Tarvic::Bench {

BenchSandbox::BenchSandbox(ClockKind kind) {
    Platform::Log::ClearSinks();
    Engine::Templates::Reset();
    Platform::Device::Options options;
    options.temporaryDataDirectory = true;
    if (kind == ClockKind::Fake) {
        fakeClock_ = std::make_shared<Platform::FakeClock>(
            *Platform::DateTime::FromParts(2026, 6, 15, 12, 0, 0));
        options.clock = fakeClock_;
    }
    // The fixed seed gives each sandbox the same random sequence, so runs can be compared.
    options.random = std::make_shared<Platform::Random>(1u);
    options.assetRoots = {TARVIC_SOURCE_ASSETS};
    options.logFile = false;
    device_.emplace(std::move(options));
}

BenchSandbox::~BenchSandbox() {
    Core::Game::ResetProcessState();
    Engine::Templates::Reset();
    device_.reset();
}

void BenchSandbox::Forward(double seconds) {
    if (fakeClock_)
        fakeClock_->Advance(Platform::TimeSpan::FromSeconds(seconds));
}

}  // namespace Tarvic::Bench
