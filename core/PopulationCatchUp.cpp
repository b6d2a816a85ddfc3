#include "core/PopulationCatchUp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace Tarvic::Core {

namespace {

// Cycle detection looks this many steps ahead before a run is tried again;
// it grows while nothing is found.
constexpr std::int64_t FirstLookAhead = 32;
constexpr std::int64_t LongestLookAhead = 4096;
// The longest round a drift is looked for in, and the steps it samples.
constexpr int LongestRound = 8;
constexpr int DriftSample = 2 * LongestRound;

std::uint32_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The floats of one binade of |p|, [lo, hi), are the multiples of its unit.
// There p + move rounds to p + round(move / unit) * unit whatever p is, as long
// as the sum stays inside and move / unit is no tie.
struct Binade {
    double lo = 0.0;
    double hi = 0.0;
    double unit = 0.0;
    bool negative = false;

    static std::optional<Binade> Of(float p) {
        if (!std::isfinite(p) || std::fabs(p) < FLT_MIN)
            return std::nullopt;
        int exponent = 0;
        std::frexp(std::fabs(p), &exponent);  // |p| in [2^(exponent-1), 2^exponent)
        Binade binade;
        binade.lo = std::ldexp(1.0, exponent - 1);
        binade.hi = std::ldexp(1.0, exponent);
        binade.unit = std::ldexp(binade.lo, -(FLT_MANT_DIG - 1));
        binade.negative = std::signbit(p);
        return binade;
    }

    // Inside with a unit to spare on both sides, so that a move to here
    // rounded on this grid.
    bool Holds(double value) const {
        return std::signbit(value) == negative && std::fabs(value) >= lo + unit &&
               std::fabs(value) <= hi - unit;
    }

    // What a step of `move` adds here; 0 when it could depend on p.
    double Rounded(float move) const {
        const double units = static_cast<double>(move) / unit;  // exact: a power of two
        if (std::fabs(units - std::trunc(units)) == 0.5)
            return 0.0;  // a tie would round by the parity of p
        return std::nearbyint(units) * unit;
    }
};

// Whether one step from `from` to `to` (to = from + the step's rounded move)
// takes the branch of its direction, unclamped. The branch compares the income
// with p * foodPerPop, which is monotone in p, so along values that move one
// way it holds everywhere when it holds at both ends.
bool Unclamped(double from, double to, float foodIncome, double limit, float foodPerPop) {
    const float consume = static_cast<float>(from) * foodPerPop;
    if (to > from)
        return foodIncome > consume && to <= limit;
    return foodIncome < consume && to >= 1.0;
}

bool Monotone(float foodPerPop) {
    return std::isfinite(foodPerPop) && foodPerPop >= 0.0f;
}

// Takes at once the next steps that each move p by the same exact amount;
// gives how many (0 when there is no such run here).
std::int64_t TakeRun(float& p, float foodIncome, int populationLimit, float foodPerPop,
                     std::int64_t steps) {
    const auto binade = Binade::Of(p);
    if (!binade || !Monotone(foodPerPop))
        return 0;
    const float consume = p * foodPerPop;
    float move = 0.0f;
    if (foodIncome < consume)
        move = -PopulationCatchUp::DeclinePerStep;
    else if (foodIncome > consume)
        move = PopulationCatchUp::GrowthPerStep;
    else
        return 0;
    const double delta = binade->Rounded(move);
    if (delta == 0.0)
        return 0;  // p does not move: a fixed point, for the cycle search

    const double start = static_cast<double>(p);
    const double limit = static_cast<double>(static_cast<float>(populationLimit));
    // Exact in double: k < 2^25 and delta has at most 24 significant bits.
    const auto after = [&](std::int64_t k) { return start + static_cast<double>(k) * delta; };
    const auto holds = [&](std::int64_t k) {
        return binade->Holds(after(k)) &&
               Unclamped(after(k - 1), after(k), foodIncome, limit, foodPerPop);
    };
    if (!holds(1))
        return 0;
    // A binade holds 2^23 floats: no run is longer.
    std::int64_t good = 1;
    std::int64_t bad = std::min<std::int64_t>(steps, std::int64_t{1} << 24) + 1;
    while (bad - good > 1) {
        const std::int64_t middle = good + (bad - good) / 2;
        (holds(middle) ? good : bad) = middle;
    }
    p = static_cast<float>(after(good));
    return good;
}

// Near the balance the population can drift instead of repeating: a short
// pattern of ups and downs whose rounding leaves it a unit off each time. So
// takes a few steps, and when their last two rounds of some length moved by
// the same amount, takes as many further rounds at once as provably move by
// it again (each position of the round moves one way, as in a run). Gives the
// steps taken, at least the few.
std::int64_t TakeDrift(float& p, float foodIncome, int populationLimit, float foodPerPop,
                       std::int64_t steps) {
    const int taken = static_cast<int>(std::min<std::int64_t>(steps, DriftSample));
    double seen[DriftSample + 1];
    seen[0] = static_cast<double>(p);
    for (int i = 1; i <= taken; ++i) {
        p = PopulationCatchUp::Step(p, foodIncome, populationLimit, foodPerPop);
        seen[i] = static_cast<double>(p);
    }
    const auto binade = Binade::Of(p);
    if (!binade || !Monotone(foodPerPop))
        return taken;
    const double limit = static_cast<double>(static_cast<float>(populationLimit));
    const double up = binade->Rounded(PopulationCatchUp::GrowthPerStep);
    const double down = binade->Rounded(-PopulationCatchUp::DeclinePerStep);
    if (up == 0.0 || down == 0.0)
        return taken;

    for (int length = 1; 2 * length <= taken; ++length) {
        // The last two rounds: base[0..length] and base[length..2 length].
        const double* base = seen + taken - 2 * length;
        const double shift = base[length] - base[0];
        bool repeats = shift != 0.0;
        for (int j = 0; repeats && j < length; ++j) {
            const double move = base[j + 1] - base[j];
            repeats = base[length + j] - base[j] == shift && (move == up || move == down);
        }
        if (!repeats)
            continue;
        // Round t has its positions at base[j] + t * shift; rounds 0 and 1
        // were stepped. Exact in double, as in a run.
        const auto holds = [&](std::int64_t t) {
            const double offset = static_cast<double>(t) * shift;
            for (int j = 0; j <= length; ++j) {
                if (!binade->Holds(base[j] + offset))
                    return false;
            }
            for (int j = 0; j < length; ++j) {
                if (!Unclamped(base[j] + offset, base[j + 1] + offset, foodIncome, limit,
                               foodPerPop))
                    return false;
            }
            return true;
        };
        // Rounds 2 to t take (t - 1) * length steps.
        const std::int64_t most =
            std::min<std::int64_t>((steps - taken) / length + 1, std::int64_t{1} << 24);
        if (most < 2 || !holds(2))
            continue;
        std::int64_t good = 2;
        std::int64_t bad = most + 1;
        while (bad - good > 1) {
            const std::int64_t middle = good + (bad - good) / 2;
            (holds(middle) ? good : bad) = middle;
        }
        p = static_cast<float>(base[0] + static_cast<double>(good + 1) * shift);
        return taken + (good - 1) * length;
    }
    return taken;
}

struct Walk {
    float p;
    std::int64_t steps;  // left to take
    bool settled;        // the rest was known from a cycle
};

// Steps on (at least one step, at most `lookAhead`) until the population
// repeats, Brent's way: the tortoise waits at powers of two while the hare
// steps. A repeat after `length` steps means a cycle of that length, so of
// the steps left only their remainder modulo the length needs taking.
Walk FindCycle(float p, float foodIncome, int populationLimit, float foodPerPop, std::int64_t steps,
               std::int64_t lookAhead) {
    float tortoise = p;
    float hare = PopulationCatchUp::Step(p, foodIncome, populationLimit, foodPerPop);
    --steps;
    std::int64_t power = 1;
    std::int64_t length = 1;
    std::int64_t taken = 1;
    while (Bits(tortoise) != Bits(hare)) {
        if (steps == 0 || taken >= lookAhead)
            return {hare, steps, false};
        if (power == length) {
            tortoise = hare;
            power *= 2;
            length = 0;
        }
        hare = PopulationCatchUp::Step(hare, foodIncome, populationLimit, foodPerPop);
        --steps;
        ++length;
        ++taken;
    }
    for (std::int64_t rest = steps % length; rest > 0; --rest)
        hare = PopulationCatchUp::Step(hare, foodIncome, populationLimit, foodPerPop);
    return {hare, 0, true};
}

}  // namespace

float PopulationCatchUp::Step(float p, float foodIncome, int populationLimit, float foodPerPop) {
    const float consume = p * foodPerPop;
    if (foodIncome < consume) {
        p = p - DeclinePerStep;
        if (p < 1.0f)
            p = 1.0f;
    } else if (foodIncome > consume) {
        p = p + GrowthPerStep;
        if (p > static_cast<float>(populationLimit))
            p = static_cast<float>(populationLimit);
    }
    return p;
}

std::int64_t PopulationCatchUp::StepsFor(float minutes) {
    if (!(minutes > 0.0f))
        return 0;
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    if (static_cast<float>(most) < minutes)
        return most;
    // The first k whose float is not below the span; float(k) never falls as k grows.
    std::int64_t low = 0;
    std::int64_t high = most;
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (static_cast<float>(middle) >= minutes)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

float PopulationCatchUp::Run(float p, float foodIncome, int populationLimit, float foodPerPop,
                             std::int64_t steps) {
    std::int64_t lookAhead = FirstLookAhead;
    while (steps > 0) {
        const std::int64_t run = TakeRun(p, foodIncome, populationLimit, foodPerPop, steps);
        steps -= run;
        if (run > 1) {
            lookAhead = FirstLookAhead;
            continue;
        }
        if (steps == 0)
            break;
        const Walk walk = FindCycle(p, foodIncome, populationLimit, foodPerPop, steps, lookAhead);
        p = walk.p;
        steps = walk.steps;
        if (walk.settled || steps == 0)
            break;
        const std::int64_t drift = TakeDrift(p, foodIncome, populationLimit, foodPerPop, steps);
        steps -= drift;
        lookAhead =
            drift > DriftSample ? FirstLookAhead : std::min(lookAhead * 2, LongestLookAhead);
    }
    return p;
}

float PopulationCatchUp::RunStepByStep(float p, float foodIncome, int populationLimit,
                                       float foodPerPop, std::int64_t steps) {
    for (std::int64_t k = 0; k < steps; ++k)
        p = Step(p, foodIncome, populationLimit, foodPerPop);
    return p;
}

}  // namespace Tarvic::Core
