#pragma once

#include <cstdint>

namespace Tarvic::Core {

// The population's minute steps on plain numbers: one step, and many steps at
// once for the time spent away. Each step depends only on the population and
// on the food income, limit and food per head read before the first, so a long
// absence is mostly known without running it: runs of equal moves are added in
// one go, so are rounds of a slow drift near the balance, and once the
// population repeats (a fixed point or a short cycle) the rest follows from the
// cycle. The result is bit for bit the one of stepping minute by minute.
class PopulationCatchUp {
public:
    static constexpr float GrowthPerStep = 1.0f / 30.0f;   // 0.033333335
    static constexpr float DeclinePerStep = 1.0f / 60.0f;  // 0.016666668

    // One minute step of population p.
    static float Step(float p, float foodIncome, int populationLimit, float foodPerPop);

    // How many steps a span of `minutes` takes: one per started minute, that
    // is every whole k from 0 on with float(k) < minutes. 0 for no time or
    // NaN; the largest count when even that is short of the span.
    static std::int64_t StepsFor(float minutes);

    // The population after `steps` steps, fast.
    static float Run(float p, float foodIncome, int populationLimit, float foodPerPop,
                     std::int64_t steps);

    // The same, one step after the other: the rule Run must match.
    static float RunStepByStep(float p, float foodIncome, int populationLimit, float foodPerPop,
                               std::int64_t steps);
};

}  // namespace Tarvic::Core
