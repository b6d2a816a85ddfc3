#include "core/StoredTick.h"

#include <string>

#include "platform/Log.h"
#include "platform/Services.h"

namespace Tarvic::Core {

namespace {

// No save of the game can be older than this.
Platform::DateTime FirstPossibleDate() {
    static const Platform::DateTime first =
        *Platform::DateTime::FromParts(2000, 1, 1, 0, 0, 0, 0, Platform::DateTimeKind::Utc);
    return first;
}

}  // namespace

bool StoredTick::IsPlausible(Platform::DateTime tick, Platform::DateTime now) {
    // Both ends are inclusive: with now at 2026-06-15, a tick up to 366 days on, 2027-06-16 at the
    // same time of day, still passes.
    const auto farAhead = Platform::TimeSpan(FarAheadDays * Platform::TimeSpan::TicksPerDay);
    return Platform::ElapsedBetween(FirstPossibleDate(), tick) >= Platform::TimeSpan() &&
           Platform::ElapsedBetween(now, tick) <= farAhead;
}

std::optional<Platform::DateTime> StoredTick::Load(std::string_view key,
                                                   Platform::DateTime fromSave) {
    // MinValue means the save has no tick, so the settings are tried without an error line.
    if (fromSave != Platform::DateTime::MinValue()) {
        const Platform::DateTime tick = fromSave.ToLocalTime();
        if (IsPlausible(tick, Platform::Now()))
            return tick;
        Platform::Log::Error(std::string("the save's ") + std::string(key) + " (" +
                             tick.ToIsoString() +
                             ") cannot be a moment of play; trying the settings");
    }
    return Load(key);
}

std::optional<Platform::DateTime> StoredTick::LoadCredited(std::string_view key,
                                                           Platform::DateTime latestFromSave,
                                                           Platform::DateTime fromSave) {
    if (latestFromSave != Platform::DateTime::MinValue()) {
        const Platform::DateTime latest = latestFromSave.ToLocalTime();
        if (IsPlausible(latest, Platform::Now()))
            return latest;
        Platform::Log::Error(
            std::string("the latest moment credited of ") + std::string(key) + " (" +
            latest.ToIsoString() +
            ") cannot be one of play, the clock was wrong; counting from the tick");
    }
    return Load(key, fromSave);
}

std::optional<Platform::DateTime> StoredTick::Load(std::string_view key) {
    auto& settings = Platform::Services::GetSettings();
    if (!settings.HasKey(key))
        return std::nullopt;
    const auto value = settings.Get(key);
    // A value of another type leaves text null and ends in the error below. The pointer reaches
    // into value, which must outlive it.
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    std::string why = "not a valid tick";
    if (text != nullptr) {
        if (auto tick = Platform::DateTime::FromBinaryString(*text)) {
            if (IsPlausible(*tick, Platform::Now()))
                return tick;
            why = "the moment " + tick->ToIsoString() + ", which cannot be one of play";
        }
    }
    // A value the game cannot use must not stop it, nor credit time that
    // never passed: the time away is not credited and the clock starts now.
    Platform::Log::Error(std::string(key) + " is " + why + " (" +
                         (text != nullptr ? "\"" + *text + "\"" : std::string("not a text")) +
                         "); starting from now");
    return std::nullopt;
}

void StoredTick::Save(std::string_view key, Platform::DateTime tick) {
    auto& settings = Platform::Services::GetSettings();
    settings.SetString(key, tick.ToBinaryString());
    settings.Save();
}

}  // namespace Tarvic::Core
