#pragma once

#include <optional>
#include <string_view>

#include "platform/DateTime.h"

namespace Tarvic::Core {

// A manager's last tick kept in the settings store as the decimal text of the
// 64-bit date form.
class StoredTick {
public:
    StoredTick() = delete;

    // The stored tick; nullopt when the key is absent, or when its value is
    // not a valid tick (an error line says so and the caller starts afresh).
    static std::optional<Platform::DateTime> Load(std::string_view key);
    // Writes the tick and saves the settings store at once.
    static void Save(std::string_view key, Platform::DateTime tick);
};

}  // namespace Tarvic::Core
