#include "model/Chronicle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/GameModel.h"
#include "model/Labels.h"
#include "platform/TimeSpan.h"

namespace Tarvic::Core::Model {

namespace {

constexpr int CodeOf(Chronicle::FinishKind kind, int label, int level) {
    return static_cast<int>(kind) * 10000 + label * 10 + level;
}

std::int32_t Scaled(float value, double scale) {
    const double scaled = std::round(static_cast<double>(value) * scale);
    if (!(scaled == scaled))  // NaN
        return 0;
    return static_cast<std::int32_t>(std::clamp(scaled, -2.0e9, 2.0e9));
}

std::int32_t AddSeconds(std::int32_t total, double seconds) {
    if (!(seconds > 0.0))
        return total;
    const double sum = static_cast<double>(total) + std::round(seconds);
    return static_cast<std::int32_t>(
        std::min(sum, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

std::string_view Chronicle::MilestoneName(Milestone milestone) {
    switch (milestone) {
        case Milestone::firstFire:
            return "firstFire";
        case Milestone::firstBuilding:
            return "firstBuilding";
        case Milestone::people10:
            return "people10";
        case Milestone::people50:
            return "people50";
        case Milestone::people100:
            return "people100";
        case Milestone::walls:
            return "walls";
        case Milestone::village:
            return "village";
        case Milestone::lastTechnology:
            return "lastTechnology";
    }
    return "unknown";
}

void Chronicle::Begin(const GameModel& model, Platform::DateTime now) {
    if (Started())
        return;
    origin = now.ToUniversalTime();
    // What an old save already holds has no date; it is no news either.
    NoteFinishes(model, Platform::DateTime::MinValue());
    const int people = static_cast<int>(std::floor(model.Population()));
    for (std::size_t i = 0; i < std::size(PeopleMarks); ++i) {
        if (peopleReached.size() <= i)
            peopleReached.push_back(people >= PeopleMarks[i] ? Before : -2);
    }
    largestTribe = std::max(largestTribe, people);
    // The line starts where the chronicle does (food per head is one).
    Record(now, model.Population(), model.PopulationLimit(),
           model.GetFoodIncome() - model.Population(), false);
    for (int m = 0; m < MilestoneCount; ++m) {
        if (MilestoneMinute(model, static_cast<Milestone>(m)))
            noticed |= 1 << m;
    }
}

int Chronicle::MinuteOf(Platform::DateTime instant) const {
    if (!Started() || instant == Platform::DateTime::MinValue())
        return Before;
    const std::int64_t ticks = Platform::ElapsedBetween(origin, instant.ToUniversalTime()).Ticks();
    const std::int64_t minutes = ticks / Platform::TimeSpan::TicksPerMinute;
    return static_cast<int>(std::clamp<std::int64_t>(minutes, 0, 2'000'000'000));
}

std::int64_t Chronicle::SecondOf(Platform::DateTime instant) const {
    if (!Started())
        return 0;
    const std::int64_t ticks = Platform::ElapsedBetween(origin, instant.ToUniversalTime()).Ticks();
    return std::max<std::int64_t>(0, ticks / Platform::TimeSpan::TicksPerSecond);
}

Platform::DateTime Chronicle::InstantOf(int minute) const {
    return origin + Platform::TimeSpan(static_cast<std::int64_t>(std::max(0, minute)) *
                                       Platform::TimeSpan::TicksPerMinute);
}

std::vector<Chronicle::Sample> Chronicle::Samples() const {
    const std::size_t count = std::min({sampleMinutes.size(), samplePeople.size(),
                                        sampleLimits.size(), sampleFood.size(), sampleAway.size()});
    std::vector<Sample> samples;
    samples.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples.push_back(Sample{sampleMinutes[i], static_cast<float>(samplePeople[i]) / 100.0f,
                                 sampleLimits[i], static_cast<float>(sampleFood[i]) / 10.0f,
                                 static_cast<float>(sampleAway[i]) / 1000.0f});
    }
    return samples;
}

void Chronicle::SetSamples(const std::vector<Sample>& samples) {
    sampleMinutes.clear();
    samplePeople.clear();
    sampleLimits.clear();
    sampleFood.clear();
    sampleAway.clear();
    for (const Sample& sample : samples) {
        sampleMinutes.push_back(sample.minute);
        samplePeople.push_back(Scaled(sample.population, 100.0));
        sampleLimits.push_back(sample.limit);
        sampleFood.push_back(Scaled(sample.foodBalance, 10.0));
        sampleAway.push_back(Scaled(std::clamp(sample.away, 0.0f, 1.0f), 1000.0));
    }
}

void Chronicle::Record(Platform::DateTime now, float population, int limit, float foodBalance,
                       bool away) {
    if (!Started())
        return;
    const int minute = MinuteOf(now);
    std::vector<Sample> samples = Samples();
    Sample sample{minute, population, limit, foodBalance, away ? 1.0f : 0.0f};
    if (!samples.empty() && minute < samples.back().minute)
        sample.minute = samples.back().minute;  // the clock went back: no history rewritten
    // In play the latest sample moves on until it is a quarter of an hour
    // past the one before, so that the line always ends at the present.
    if (!away && samples.size() >= 2 && samples.back().away == 0.0f &&
        sample.minute - samples[samples.size() - 2].minute < RecentSpacing)
        samples.back() = sample;
    else if (!samples.empty() && samples.back().minute == sample.minute)
        samples.back() = sample;
    else
        samples.push_back(sample);
    SetSamples(samples);
    NotePopulation(static_cast<int>(std::floor(population)), sample.minute);
    Thin(sample.minute);
}

void Chronicle::Thin(int nowMinute) {
    std::vector<Sample> samples = Samples();
    if (samples.size() < 3)
        return;
    const int oldest = samples.front().minute;
    const int oldEnd = nowMinute - WeekMinutes;
    // Old samples a power-of-two number of days apart, few enough.
    int oldSpacing = DayMinutes;
    while (oldEnd - oldest > static_cast<std::int64_t>(oldSpacing) * OldSamples &&
           oldSpacing < (1 << 28))
        oldSpacing *= 2;
    const auto spacingAt = [&](int minute) {
        const int age = nowMinute - minute;
        if (age <= DayMinutes)
            return RecentSpacing;
        if (age <= WeekMinutes)
            return WeekSpacing;
        return oldSpacing;
    };
    std::vector<Sample> kept;
    kept.reserve(samples.size());
    kept.push_back(samples.front());
    // A dropped sample's span joins the next kept one, with its time away.
    float pendingAway = 0.0f;
    int pendingSpan = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        Sample sample = samples[i];
        const int span = sample.minute - samples[i - 1].minute;
        const bool last = i + 1 == samples.size();
        if (!last && samples[i + 1].minute - kept.back().minute <= spacingAt(sample.minute)) {
            pendingAway += sample.away * static_cast<float>(span);
            pendingSpan += span;
            continue;
        }
        if (pendingSpan > 0) {
            const int total = pendingSpan + span;
            sample.away = total > 0 ? (pendingAway + sample.away * static_cast<float>(span)) /
                                          static_cast<float>(total)
                                    : sample.away;
            pendingAway = 0.0f;
            pendingSpan = 0;
        }
        kept.push_back(sample);
    }
    if (kept.size() != samples.size())
        SetSamples(kept);
}

void Chronicle::NoteTime(double seconds, bool away) {
    if (away)
        awaySeconds = AddSeconds(awaySeconds, seconds);
    else
        playedSeconds = AddSeconds(playedSeconds, seconds);
}

bool Chronicle::HasFinish(FinishKind kind, int label, int level) const {
    const int code = CodeOf(kind, label, level);
    return std::find(finishCodes.begin(), finishCodes.end(), code) != finishCodes.end();
}

void Chronicle::AddFinish(int minute, FinishKind kind, int label, int level) {
    finishMinutes.push_back(minute);
    finishCodes.push_back(CodeOf(kind, label, level));
}

void Chronicle::NoteFinishes(const GameModel& model, Platform::DateTime now) {
    if (!Started())
        return;
    const int minute = MinuteOf(now);
    for (const auto& tech : model.GetTechnologies()) {
        const int label = static_cast<int>(tech->Label());
        if (tech->Status() != Tech::TechStatus::finished ||
            HasFinish(FinishKind::technology, label, 0))
            continue;
        AddFinish(minute, FinishKind::technology, label, 0);
        const auto index = static_cast<std::size_t>(label);
        if (minute != Before && index < researchStarts.size() && researchStarts[index] >= 0) {
            const auto seconds = static_cast<float>(SecondOf(now) - researchStarts[index]);
            if (fastestResearchSeconds < 0.0f || seconds < fastestResearchSeconds) {
                fastestResearchSeconds = seconds;
                fastestResearchLabel = label;
            }
            researchStarts[index] = -1;
        }
    }
    for (const auto& building : model.GetBuildings()) {
        const int label = static_cast<int>(building->Label());
        if (building->Status() == Building::BuildingStatus::finished &&
            !HasFinish(FinishKind::building, label, 0))
            AddFinish(minute, FinishKind::building, label, 0);
        for (const auto& upgrade : building->Upgrades()) {
            if (upgrade->Status() == Building::BuildingStatus::finished &&
                !HasFinish(FinishKind::upgrade, label, upgrade->Level()))
                AddFinish(minute, FinishKind::upgrade, label, upgrade->Level());
        }
    }
}

std::vector<Chronicle::Finish> Chronicle::Finishes() const {
    std::vector<Finish> finishes;
    const std::size_t count = std::min(finishMinutes.size(), finishCodes.size());
    for (std::size_t i = 0; i < count; ++i) {
        const int code = finishCodes[i];
        finishes.push_back(Finish{finishMinutes[i], static_cast<FinishKind>(code / 10000),
                                  (code % 10000) / 10, code % 10});
    }
    return finishes;
}

std::optional<int> Chronicle::FinishMinute(FinishKind kind, int label) const {
    for (const Finish& finish : Finishes()) {
        if (finish.kind == kind && finish.label == label)
            return finish.minute;
    }
    return std::nullopt;
}

void Chronicle::NotePopulation(int people, int minute) {
    largestTribe = std::max(largestTribe, people);
    while (peopleReached.size() < std::size(PeopleMarks))
        peopleReached.push_back(-2);
    for (std::size_t i = 0; i < std::size(PeopleMarks); ++i) {
        if (peopleReached[i] == -2 && people >= PeopleMarks[i])
            peopleReached[i] = minute;
    }
}

void Chronicle::NoteTrip(Resource::ResourceLabel resource, int amount) {
    trips = trips < std::numeric_limits<std::int32_t>::max() ? trips + 1 : trips;
    const auto index = static_cast<std::size_t>(resource);
    if (index >= Labels::Names<Resource::ResourceLabel>().size())
        return;
    if (loot.size() <= index)
        loot.resize(index + 1, 0);
    loot[index] = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(loot[index]) + amount, 0,
                                 std::numeric_limits<std::int32_t>::max()));
}

void Chronicle::NoteEvent(EffectEvent::EventLabel label) {
    const auto index = static_cast<std::size_t>(label);
    if (index >= Labels::Names<EffectEvent::EventLabel>().size())
        return;
    if (events.size() <= index)
        events.resize(index + 1, 0);
    if (events[index] < std::numeric_limits<std::int32_t>::max())
        ++events[index];
}

void Chronicle::NoteResearchStart(Tech::TechLabel label, Platform::DateTime now) {
    const auto index = static_cast<std::size_t>(label);
    if (!Started() || index >= Labels::Names<Tech::TechLabel>().size())
        return;
    if (researchStarts.size() <= index)
        researchStarts.resize(index + 1, -1);
    researchStarts[index] = static_cast<std::int32_t>(
        std::min<std::int64_t>(SecondOf(now), std::numeric_limits<std::int32_t>::max()));
}

int Chronicle::LootOf(Resource::ResourceLabel resource) const {
    const auto index = static_cast<std::size_t>(resource);
    return index < loot.size() ? loot[index] : 0;
}

int Chronicle::EventsOf(EffectEvent::EventLabel label) const {
    const auto index = static_cast<std::size_t>(label);
    return index < events.size() ? events[index] : 0;
}

std::optional<double> Chronicle::FastestResearchSeconds() const {
    if (fastestResearchSeconds < 0.0f)
        return std::nullopt;
    return fastestResearchSeconds;
}

std::optional<int> Chronicle::MilestoneMinute(const GameModel& model, Milestone milestone) const {
    const auto earliest = [&](FinishKind kind) -> std::optional<int> {
        std::optional<int> result;
        for (const Finish& finish : Finishes()) {
            if (finish.kind == kind && (!result || finish.minute < *result))
                result = finish.minute;
        }
        return result;
    };
    const auto people = [&](std::size_t index) -> std::optional<int> {
        if (index < peopleReached.size() && peopleReached[index] != -2)
            return peopleReached[index];
        return std::nullopt;
    };
    switch (milestone) {
        case Milestone::firstFire:
            return FinishMinute(FinishKind::technology, static_cast<int>(Tech::TechLabel::fire));
        case Milestone::firstBuilding:
            return earliest(FinishKind::building);
        case Milestone::people10:
            return people(0);
        case Milestone::people50:
            return people(1);
        case Milestone::people100:
            return people(2);
        case Milestone::walls:
            return FinishMinute(FinishKind::building,
                                static_cast<int>(Building::BuildingLabel::walls));
        case Milestone::village:
            return FinishMinute(FinishKind::technology, static_cast<int>(Tech::TechLabel::village));
        case Milestone::lastTechnology: {
            std::optional<int> latest;
            for (const auto& tech : model.GetTechnologies()) {
                const auto minute =
                    FinishMinute(FinishKind::technology, static_cast<int>(tech->Label()));
                if (!minute)
                    return std::nullopt;
                latest = std::max(latest.value_or(Before), *minute);
            }
            return latest;
        }
    }
    return std::nullopt;
}

std::vector<Chronicle::Milestone> Chronicle::TakeNewMilestones(const GameModel& model) {
    std::vector<Milestone> fresh;
    for (int m = 0; m < MilestoneCount; ++m) {
        const auto milestone = static_cast<Milestone>(m);
        if ((noticed & (1 << m)) == 0 && MilestoneMinute(model, milestone)) {
            noticed |= 1 << m;
            fresh.push_back(milestone);
        }
    }
    return fresh;
}

}  // namespace Tarvic::Core::Model
