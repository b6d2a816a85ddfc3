#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/Clock.h"
#include "platform/Device.h"

namespace Tarvic::Bench {

// The platform services over a temporary data directory, with nothing cached
// from an earlier game: on a fake clock that the benchmark moves, or on the
// real clock for what runs in real time.
class BenchSandbox {
public:
    enum class ClockKind { Fake, System };

    explicit BenchSandbox(ClockKind kind = ClockKind::Fake);
    ~BenchSandbox();
    BenchSandbox(const BenchSandbox&) = delete;
    BenchSandbox& operator=(const BenchSandbox&) = delete;

    // Moves the fake clock; nothing on the real one.
    void Forward(double seconds);

    const std::filesystem::path& Directory() const { return device_->DataDirectory(); }

private:
    std::shared_ptr<Platform::FakeClock> fakeClock_;
    std::optional<Platform::Device> device_;
};

}  // namespace Tarvic::Bench
