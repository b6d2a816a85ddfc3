#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <string>

#include "platform/Services.h"

namespace Tarvic::Testing {

namespace {

std::filesystem::path MakeTempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvic-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary directory";
    }
    return pattern;
}

}  // namespace

Platform::DateTime TestEnvironment::DefaultStart() {
    return Local(2026, 6, 15, 12, 0, 0);
}

Platform::DateTime TestEnvironment::Local(int year, int month, int day, int hour, int minute,
                                          int second) {
    return *Platform::DateTime::FromParts(year, month, day, hour, minute, second, 0,
                                          Platform::DateTimeKind::Local);
}

void TestEnvironment::SetUp() {
    dataDir_ = MakeTempDirectory();
    clock_ = std::make_shared<Platform::FakeClock>(DefaultStart());
    random_ = std::make_shared<Platform::Random>(12345u);
    log_ = std::make_shared<Platform::MemoryLogSink>();
    Platform::Log::ClearSinks();
    Platform::Log::AddSink(log_);
    Platform::Services::SetDataDirectory(dataDir_);
    Platform::Services::SetClock(clock_);
    Platform::Services::SetRandom(random_);
    Platform::Services::SetAssets(std::make_shared<Platform::Assets>(
        std::vector<std::filesystem::path>{TARVIC_SOURCE_ASSETS}));
    ReloadSettings();
}

void TestEnvironment::ReloadSettings() {
    // A background writer may still be writing the file.
    Platform::Services::GetFileWriter().Flush();
    settings_ = std::make_shared<Platform::SettingsStore>(dataDir_ / "settings.json");
    Platform::Services::SetSettings(settings_);
}

void TestEnvironment::TearDown() {
    Platform::Services::Reset();
    Platform::Log::ClearSinks();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}

}  // namespace Tarvic::Testing
