#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace Tarvic::Platform {

// The game's one random source. The game never seeds it; tests and tools do.
class Random {
public:
    explicit Random(std::optional<std::uint64_t> seed = std::nullopt);

    // Uniform integer in [min, max), max excluded; gives min when max <= min.
    int Range(int min, int max);
    void Seed(std::uint64_t seed);

private:
    std::mt19937_64 engine_;
};

}  // namespace Tarvic::Platform
