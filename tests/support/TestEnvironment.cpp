/*
 * Builds and takes down the surroundings of a test: a fake clock, a seeded generator, a recording
 * log, and a device with a temporary data directory. The device is created from the first three,
 * and the settings store then lives in its directory, so the order in SetUp matters.
 */
#include "tests/support/TestEnvironment.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "platform/Services.h"

namespace Tarvic::Testing {

std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::filesystem::path& file, std::string_view content) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::vector<std::string> ErrorLines(const Platform::MemoryLogSink& log,
                                    std::string_view containing) {
    std::vector<std::string> texts;
    for (const auto& line : log.Lines()) {
        // An empty `containing` is found at position 0 of any text, so by default every error line
        // passes.
        if (line.level == Platform::LogLevel::Error &&
            line.text.find(containing) != std::string::npos)
            texts.push_back(line.text);
    }
    return texts;
}

Platform::DateTime TestEnvironment::DefaultStart() {
    return Local(2026, 6, 15, 12, 0, 0);
}

Platform::DateTime TestEnvironment::Local(int year, int month, int day, int hour, int minute,
                                          int second) {
    // Dereferenced unchecked, so the parts must form a real date and time.
    return *Platform::DateTime::FromParts(year, month, day, hour, minute, second, 0,
                                          Platform::DateTimeKind::Local);
}

void TestEnvironment::SetUp() {
    clock_ = std::make_shared<Platform::FakeClock>(DefaultStart());
    random_ = std::make_shared<Platform::Random>(12345u);
    log_ = std::make_shared<Platform::MemoryLogSink>();
    // The recording sink replaces the others before the device exists, so lines logged during its
    // creation are caught too.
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
    // A background writer may still be writing the file.
    Platform::Services::GetFileWriter().Flush();
    settings_ = std::make_shared<Platform::SettingsStore>(dataDir_ / "settings.json");
    Platform::Services::SetSettings(settings_);
}

void TestEnvironment::TearDown() {
    // The device goes first, while the log can still take its lines.
    device_.reset();
    Platform::Log::ClearSinks();
    // The debug switch is global, and a test may have turned it on.
    Platform::Log::SetDebugEnabled(false);
}

}  // namespace Tarvic::Testing
