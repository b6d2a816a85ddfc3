#include "bench/support/BenchSandbox.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "core/Game.h"
#include "engine/Templates.h"
#include "platform/Assets.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

namespace Tarvic::Bench {

BenchSandbox::BenchSandbox(ClockKind kind) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvic-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
        directory_ = pattern;
    Platform::Log::ClearSinks();
    Engine::Templates::Reset();
    Platform::Services::SetDataDirectory(directory_);
    if (kind == ClockKind::Fake) {
        fakeClock_ = std::make_shared<Platform::FakeClock>(
            *Platform::DateTime::FromParts(2026, 6, 15, 12, 0, 0));
        Platform::Services::SetClock(fakeClock_);
    } else {
        Platform::Services::SetClock(std::make_shared<Platform::SystemClock>());
    }
    Platform::Services::SetRandom(std::make_shared<Platform::Random>(1u));
    Platform::Services::SetAssets(std::make_shared<Platform::Assets>(
        std::vector<std::filesystem::path>{TARVIC_SOURCE_ASSETS}));
    Platform::Services::SetSettings(
        std::make_shared<Platform::SettingsStore>(directory_ / "settings.json"));
}

BenchSandbox::~BenchSandbox() {
    Core::Game::ResetProcessState();
    Engine::Templates::Reset();
    Platform::Services::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

void BenchSandbox::Forward(double seconds) {
    if (fakeClock_)
        fakeClock_->Advance(Platform::TimeSpan::FromSeconds(seconds));
}

}  // namespace Tarvic::Bench
