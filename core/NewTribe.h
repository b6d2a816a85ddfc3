#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/SaveTransfer.h"

namespace Tarvic::Core {

class GameScene;

// The player leaves the tribe and starts again: the game being played is kept
// as a dated export in the data directory, as an import keeps the game it
// replaces, and the game launches again in the same window on a new world,
// with the device's own settings (language, warnings) as they were and the
// guide as at a first start. Nothing ends when the game cannot be kept.
class NewTribe {
public:
    NewTribe() = delete;

    static constexpr const char* KeptStem = "before-new-tribe-";
    static constexpr const char* EventName = "new_tribe_started";

    struct Outcome {
        bool ok = false;
        std::string error;            // why the tribe plays on, for the log
        SaveTransfer::Reason reason;  // the same for the player
        std::filesystem::path keptCopy;
        // Where the front end handed the kept game as well (a browser's
        // download); none when it stays in the data directory alone.
        std::optional<std::string> handedOver;
    };

    // Keeps `current` (the game as an export carries it), marks the event
    // with the old run's figures, and asks the game to launch again on a new
    // world. When the game cannot be taken out of the data directory while
    // closed, the old one launches again and `notStarted` hears why.
    static Outcome Start(const SaveTransfer::Package& current,
                         std::function<void(const SaveTransfer::Refusal& refusal)> notStarted = {});

    // The game being played in `objects`, with the ticks its managers hold.
    static SaveTransfer::Package RunningGame(const GameScene& objects);

    // The event's parameters: what the old run came to.
    static std::vector<std::pair<std::string, std::string>> Figures(const Model::GameModel& model);
};

}  // namespace Tarvic::Core
