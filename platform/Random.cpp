/*
 * Draws integers from one engine, seeded from the system's random device unless a seed is given.
 */
#include "platform/Random.h"

namespace Tarvic::Platform {

Random::Random(std::optional<std::uint64_t> seed)
    : engine_(seed ? *seed : std::random_device{}()) {}

int Random::Range(int min, int max) {
    if (max <= min)
        return min;
    // This distribution includes both ends: Range(0, 3) draws from 0 to 2.
    std::uniform_int_distribution<int> distribution(min, max - 1);
    return distribution(engine_);
}

void Random::Seed(std::uint64_t seed) {
    engine_.seed(seed);
}

}  // namespace Tarvic::Platform
