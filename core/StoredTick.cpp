#include "core/StoredTick.h"

#include <string>

#include "platform/Log.h"
#include "platform/Services.h"

namespace Tarvic::Core {

std::optional<Platform::DateTime> StoredTick::Load(std::string_view key) {
    auto& settings = Platform::Services::GetSettings();
    if (!settings.HasKey(key))
        return std::nullopt;
    const auto value = settings.Get(key);
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    if (text != nullptr) {
        if (auto tick = Platform::DateTime::FromBinaryString(*text)) {
            if (tick->Ticks() >= 0 && tick->Ticks() <= Platform::DateTime::MaxTicks)
                return tick;
        }
    }
    // Only the game writes this key; a value it cannot read must not stop the
    // game, so the time away is not credited and the clock starts now.
    Platform::Log::Error(std::string(key) + " is not a valid tick (" +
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
