#pragma once

#include <optional>
#include <string_view>

#include "platform/DateTime.h"

namespace Tarvic::Core {

// A manager's last tick: the moment its part of the model was credited up to.
// The save carries it with the model it describes; the settings store keeps
// it too, as the decimal text of the 64-bit date form, for saves from before
// the save carried it (and for the tools that read it).
class StoredTick {
public:
    StoredTick() = delete;

    // The moment to count from: the save's own (`fromSave`, MinValue when the
    // save has none) when it is usable, else the settings key's; nullopt when
    // neither is (error lines say why) and the caller starts from now.
    static std::optional<Platform::DateTime> Load(std::string_view key,
                                                  Platform::DateTime fromSave);
    // The moment to credit from: the save's latest credited moment
    // (`latestFromSave`, MinValue when the save has none) when it can be one
    // of play; one far ahead shows a clock that was wrong (an error line),
    // and then, as for saves from before they kept it, the tick decides.
    static std::optional<Platform::DateTime> LoadCredited(std::string_view key,
                                                          Platform::DateTime latestFromSave,
                                                          Platform::DateTime fromSave);
    // The settings key's tick alone; nullopt when the key is absent, or when
    // its value is not a usable tick (with an error line).
    static std::optional<Platform::DateTime> Load(std::string_view key);
    // Writes the tick and saves the settings store at once.
    static void Save(std::string_view key, Platform::DateTime tick);

    // Whether a stored moment can be one the game was played at: not before
    // the game's first possible date, and not far beyond now.
    static bool IsPlausible(Platform::DateTime tick, Platform::DateTime now);
    // Later than this after now is far: no clock set back explains it.
    static constexpr int FarAheadDays = 366;
};

}  // namespace Tarvic::Core
