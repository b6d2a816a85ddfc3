#include "tests/support/TestEnvironment.h"

#include <utility>

#include "platform/Services.h"

namespace Tarvic::Testing {

Platform::DateTime TestEnvironment::DefaultStart() {
    return Local(2026, 6, 15, 12, 0, 0);
}

Platform::DateTime TestEnvironment::Local(int year, int month, int day, int hour, int minute,
                                          int second) {
    return *Platform::DateTime::FromParts(year, month, day, hour, minute, second, 0,
                                          Platform::DateTimeKind::Local);
}

void TestEnvironment::SetUp() {
    clock_ = std::make_shared<Platform::FakeClock>(DefaultStart());
    random_ = std::make_shared<Platform::Random>(12345u);
    log_ = std::make_shared<Platform::MemoryLogSink>();
    Platform::Log::ClearSinks();
    Platform::Log::AddSink(log_);
    Platform::Device::Options options;
    options.temporaryDataDirectory = true;
    options.clock = clock_;
    options.random = random_;
    options.assetRoots = {TARVIC_SOURCE_ASSETS};
    options.logFile = false;
    device_.emplace(std::move(options));
    dataDir_ = device_->DataDirectory();
    ReloadSettings();
}

void TestEnvironment::ReloadSettings() {
    settings_ = std::make_shared<Platform::SettingsStore>(dataDir_ / "settings.json");
    Platform::Services::SetSettings(settings_);
}

void TestEnvironment::TearDown() {
    device_.reset();
    Platform::Log::ClearSinks();
}

}  // namespace Tarvic::Testing
