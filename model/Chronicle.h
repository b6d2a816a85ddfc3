#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/Building.h"
#include "model/EffectEvent.h"
#include "model/Resource.h"
#include "model/Tech.h"
#include "platform/DateTime.h"

namespace Tarvic::Core::Model {

class GameModel;

// The tribe's history, kept in the save: the population over time, what was
// finished when, the tribe's firsts and a few running figures. Samples are
// minutes from the chronicle's start (a universal instant, so a change of the
// local zone moves nothing) and get sparser with age, so that ten years stay
// a few kilobytes: one per quarter hour over the last day, one per two hours
// over the last week, older ones thinned to at most OldSamples.
class Chronicle {
public:
    static constexpr int DayMinutes = 24 * 60;
    static constexpr int WeekMinutes = 7 * DayMinutes;
    static constexpr int RecentSpacing = 15;
    static constexpr int WeekSpacing = 120;
    static constexpr int OldSamples = 120;
    // A minute of what was there before the chronicle began (an old save).
    static constexpr int Before = -1;

    struct Sample {
        int minute = 0;
        float population = 0.0f;
        int limit = 0;
        float foodBalance = 0.0f;
        // How much of the span since the previous sample was time away, 0..1.
        float away = 0.0f;
    };

    enum class FinishKind : std::int32_t { technology = 0, building = 1, upgrade = 2 };
    struct Finish {
        int minute = Before;
        FinishKind kind = FinishKind::technology;
        int label = 0;
        int level = 0;  // upgrades only
    };

    // The tribe's firsts, in the order the chronicle lists them.
    enum class Milestone : std::int32_t {
        firstFire = 0,
        firstBuilding,
        people10,
        people50,
        people100,
        walls,
        village,
        lastTechnology,
    };
    static constexpr int MilestoneCount = 8;
    // The head counts of the people milestones.
    static constexpr int PeopleMarks[] = {10, 50, 100};
    static std::string_view MilestoneName(Milestone milestone);

    // How far apart the chronicle keeps samples `age` minutes old.
    static int SpacingAtAge(int age) {
        return age <= DayMinutes ? RecentSpacing : age <= WeekMinutes ? WeekSpacing : DayMinutes;
    }

    // Starts the chronicle at `now` when it has not started (a new world or
    // a save from before it was kept); what is finished then is adopted as
    // undated and announces nothing.
    void Begin(const GameModel& model, Platform::DateTime now);
    bool Started() const { return origin != Platform::DateTime::MinValue(); }
    // Universal instant of minute 0.
    Platform::DateTime Origin() const { return origin; }
    // The minute of an instant (rounded down; never before 0).
    int MinuteOf(Platform::DateTime instant) const;
    std::int64_t SecondOf(Platform::DateTime instant) const;
    Platform::DateTime InstantOf(int minute) const;

    // A sample of the tribe at `now`; in play one per RecentSpacing at most
    // (the latest is replaced meanwhile), every one given while catching up
    // with time away. Thins old samples.
    void Record(Platform::DateTime now, float population, int limit, float foodBalance, bool away);
    // Time credited: in play or away.
    void NoteTime(double seconds, bool away);
    // What became finished since the last look, dated `now`.
    void NoteFinishes(const GameModel& model, Platform::DateTime now);
    void NoteTrip(Resource::ResourceLabel resource, int amount);
    void NoteEvent(EffectEvent::EventLabel label);
    // A research begun at `now`: its finish times it.
    void NoteResearchStart(Tech::TechLabel label, Platform::DateTime now);

    std::vector<Sample> Samples() const;
    std::vector<Finish> Finishes() const;
    // The minute a milestone was reached (Before when undated), or nullopt.
    std::optional<int> MilestoneMinute(const GameModel& model, Milestone milestone) const;
    // Reached milestones not announced yet, in order; marks them announced.
    std::vector<Milestone> TakeNewMilestones(const GameModel& model);

    std::int64_t PlayedSeconds() const { return playedSeconds; }
    std::int64_t AwaySeconds() const { return awaySeconds; }
    int Trips() const { return trips; }
    int LootOf(Resource::ResourceLabel resource) const;
    int EventsOf(EffectEvent::EventLabel label) const;
    int LargestTribe() const { return largestTribe; }
    // Seconds, or nullopt when no research was timed.
    std::optional<double> FastestResearchSeconds() const;
    Tech::TechLabel FastestResearch() const {
        return static_cast<Tech::TechLabel>(fastestResearchLabel);
    }
    bool EndingShown() const { return endingShown; }
    void SetEndingShown() { endingShown = true; }

    static constexpr std::string_view StoredClassName = "Chronicle";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("origin", origin);
        archive.Field("sampleMinutes", sampleMinutes);
        archive.Field("samplePeople", samplePeople);
        archive.Field("sampleLimits", sampleLimits);
        archive.Field("sampleFood", sampleFood);
        archive.Field("sampleAway", sampleAway);
        archive.Field("finishMinutes", finishMinutes);
        archive.Field("finishCodes", finishCodes);
        archive.Field("peopleReached", peopleReached);
        archive.Field("noticed", noticed);
        archive.Field("playedSeconds", playedSeconds);
        archive.Field("awaySeconds", awaySeconds);
        archive.Field("trips", trips);
        archive.Field("loot", loot);
        archive.Field("events", events);
        archive.Field("largestTribe", largestTribe);
        archive.Field("fastestResearchSeconds", fastestResearchSeconds);
        archive.Field("fastestResearchLabel", fastestResearchLabel);
        archive.Field("endingShown", endingShown);
        archive.Field("researchStarts", researchStarts);
    }

private:
    void SetSamples(const std::vector<Sample>& samples);
    void Thin(int nowMinute);
    void NotePopulation(int people, int minute);
    bool HasFinish(FinishKind kind, int label, int level) const;
    void AddFinish(int minute, FinishKind kind, int label, int level);
    std::optional<int> FinishMinute(FinishKind kind, int label) const;

    Platform::DateTime origin;
    // The samples as parallel lists (compact in the file): the minute, the
    // people in hundredths, the limit, the food balance in tenths and the
    // time away in thousandths of the span.
    std::vector<std::int32_t> sampleMinutes;
    std::vector<std::int32_t> samplePeople;
    std::vector<std::int32_t> sampleLimits;
    std::vector<std::int32_t> sampleFood;
    std::vector<std::int32_t> sampleAway;
    // Finishes: the minute, and kind * 10000 + label * 10 + level.
    std::vector<std::int32_t> finishMinutes;
    std::vector<std::int32_t> finishCodes;
    // The minute the tribe first had 10, 50 and 100 people (none: absent).
    std::vector<std::int32_t> peopleReached;
    // Bit per milestone already announced.
    std::int32_t noticed = 0;
    std::int32_t playedSeconds = 0;
    std::int32_t awaySeconds = 0;
    std::int32_t trips = 0;
    std::vector<std::int32_t> loot;
    std::vector<std::int32_t> events;
    std::int32_t largestTribe = 0;
    float fastestResearchSeconds = -1.0f;
    std::int32_t fastestResearchLabel = 0;
    bool endingShown = false;
    // Per technology the second (from the start) its research began; -1: none.
    std::vector<std::int32_t> researchStarts;
};

}  // namespace Tarvic::Core::Model
