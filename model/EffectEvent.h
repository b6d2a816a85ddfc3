/*
 * Holds one random event as plain data plus two time stamps. Setters fill in the label, sign,
 * kind, effects and duration; StartEvent then turns the duration into a finish, and RemainingTime
 * and IsFinished read that finish, not the duration. GameModel reads the effects to shift the
 * population or to sum bonuses while the event is listed.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Effect.h"
#include "platform/Assets.h"
#include "platform/DateTime.h"
#include "platform/TimeSpan.h"

namespace Tarvic::Core::Model {

// A random happening: a simple event changes the population once when it
// strikes; a timed one carries a productivity bonus or malus for `duration` s.
class EffectEvent {
public:
    // The label is a stored field and also part of the event's text keys.
    enum class EventLabel : std::int32_t {
        forestFire = 0,
        eclipse = 1,
        flood = 2,
        pandemy = 3,
        noFoodLight = 4,
        noFoodHeavy = 5,
        ghostsBad = 6,
        cropsDied = 7,
        badHunt = 8,
        fight = 9,
        mineBad = 10,
        goodNeighbors = 11,
        moreFood = 12,
        goodOmens = 13,
        hotSummer = 14,
        migration = 15,
        berries = 16,
        soulUp = 17,
        trade = 18,
        group = 19,
        diamonds = 20,
    };
    // GameModel drops expired timed events from its active list, while simple ones stay listed.
    enum class EventType : std::int32_t {
        simple = 0,
        timed = 1,
    };

    EffectEvent() = default;
    // An event owns its effects through unique_ptr and is shared by shared_ptr, so holders see one
    // object and one pair of stamps.
    EffectEvent(const EffectEvent&) = delete;
    EffectEvent& operator=(const EffectEvent&) = delete;

    bool IsPositive() const { return isPositive; }
    void SetIsPositive(bool value) { isPositive = value; }
    EventType Type() const { return type; }
    void SetType(EventType value) { type = value; }
    EventLabel Label() const { return label; }
    void SetLabel(EventLabel value) { label = value; }
    const std::vector<std::unique_ptr<Effect>>& Effects() const { return effects; }
    std::vector<std::unique_ptr<Effect>>& Effects() { return effects; }
    // Replaces the whole list; effects held before are destroyed.
    void SetEffects(std::vector<std::unique_ptr<Effect>> value) { effects = std::move(value); }
    int Duration() const { return duration; }
    void SetDuration(int value) { duration = value; }
    Platform::DateTime StartTime() const { return startTime; }
    // finishTime - now; negative once finished.
    Platform::TimeSpan RemainingTime() const;

    std::string Name() const;
    std::string Description() const;
    // "Sprites/GameElements/Event/positive" or ".../negative".
    Platform::Picture Image() const;

    // Stamps now as the start; the finish is `duration` seconds later.
    void StartEvent();
    // Now is at or after the finish.
    bool IsFinished() const;

    static constexpr std::string_view StoredClassName = "EffectEvent";
    // Both stamps are stored, so a running event keeps its finish when it is read back.
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("isPositive", isPositive);
        archive.Field("label", label);
        archive.Field("type", type);
        archive.Field("effects", effects);
        archive.Field("duration", duration);
        archive.Field("startTime", startTime);
        archive.Field("finishTime", finishTime);
    }

private:
    bool isPositive = false;
    EventLabel label = EventLabel::forestFire;
    EventType type = EventType::simple;
    std::vector<std::unique_ptr<Effect>> effects;
    // Changing this after StartEvent does not move the finish.
    int duration = 0;
    // Both stamps stay at MinValue until StartEvent.
    Platform::DateTime startTime = Platform::DateTime::MinValue();
    Platform::DateTime finishTime = Platform::DateTime::MinValue();
};

}  // namespace Tarvic::Core::Model
