#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"

namespace Tarvic::Testing {

// The whole content of a file, bytes as they are; empty when it cannot be read.
std::string Slurp(const std::filesystem::path& file);
// Writes a file whole, replacing what was there.
void Put(const std::filesystem::path& file, std::string_view content);

// The texts of the log's error lines, in order; with `containing`, only those
// whose text holds it.
std::vector<std::string> ErrorLines(const Platform::MemoryLogSink& log,
                                    std::string_view containing = {});

// Gives each test a fake clock, a seeded generator, a fresh temporary data
// directory with its own settings store, and a log that records every line.
// Everything is put back in TearDown.
class TestEnvironment : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // 2026-06-15 12:00:00 local time unless a test sets the clock.
    static Platform::DateTime DefaultStart();
    static Platform::DateTime Local(int year, int month, int day, int hour = 0, int minute = 0,
                                    int second = 0);

    Platform::FakeClock& Clock() { return *clock_; }
    Platform::Random& Rng() { return *random_; }
    Platform::SettingsStore& Settings() { return *settings_; }
    Platform::MemoryLogSink& LogLines() { return *log_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }

    // The error lines logged so far (containing a text, when given).
    std::vector<std::string> ErrorLines(std::string_view containing = {}) const {
        return Testing::ErrorLines(*log_, containing);
    }
    std::size_t ErrorCount(std::string_view containing = {}) const {
        return ErrorLines(containing).size();
    }

    // A new settings store read back from the data directory, as a relaunch sees it.
    void ReloadSettings();

private:
    std::shared_ptr<Platform::FakeClock> clock_;
    std::shared_ptr<Platform::Random> random_;
    std::shared_ptr<Platform::SettingsStore> settings_;
    std::shared_ptr<Platform::MemoryLogSink> log_;
    std::filesystem::path dataDir_;
    std::optional<Platform::Device> device_;
};

}  // namespace Tarvic::Testing
