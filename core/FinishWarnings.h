#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "platform/DateTime.h"
#include "platform/TimeSpan.h"
#include "services/PushNotificationManager.h"

namespace Tarvic::Core::Model {
class GameModel;
}

namespace Tarvic::Core {

// Keeps the warnings of what finishes (a research, a construction or upgrade,
// a trip back with its loot) on the schedule the population alert uses, so
// that the desktop shows them also while the game is closed. The schedule
// follows the game: about once a second, and once more when the game quits,
// what is in progress is planned at the speeds of the moment and the
// schedule is brought to it: a start schedules, a change of speed moves, an
// end without a finish or a switch turned off withdraws. A warning that fell
// due (in the game or while it was closed) is not scheduled again for the
// same run of its record.
class FinishWarnings : public Engine::Component {
public:
    // A planned warning: what finishes, when, and the name it goes by.
    struct Planned {
        FinishWarning warning;
        Platform::DateTime time;
    };

    // What is in progress in `model` and when it finishes from `now` at
    // `researchSpeed` research points and `workSpeed` work points a second.
    static std::vector<Planned> Plan(const Model::GameModel& model, float researchSpeed,
                                     float workSpeed, Platform::DateTime now);

    // How far a planned time may drift from the scheduled one before it is
    // scheduled again: the frames' rounding, not a change of speed.
    static constexpr Platform::TimeSpan Tolerance{2 * Platform::TimeSpan::TicksPerSecond};
    // A warning due sooner than this is the game's to show, not the schedule's.
    static constexpr Platform::TimeSpan Lead{Platform::TimeSpan::TicksPerSecond};

    // The title and text of a warning, in the language in use.
    static std::string Title(const Model::GameModel& model, const FinishWarning& warning);
    static std::string Text(const FinishWarning& warning);

    // Brings the schedule to the plan now (a frame does it once a second).
    void Update();

    // Opens the screen of a warning's record (a click on it); set by the
    // scene's view setup, empty until the views exist.
    std::function<void(const FinishWarning&)> OpenRecord;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnQuit() override;

private:
    // What this game scheduled and not withdrawn: payload -> fire time.
    std::map<std::string, Platform::DateTime> scheduled;
    // Payloads that fell due in this run of their record.
    std::set<std::string> fired;
    Platform::TimeSpan lastUpdate;
    unsigned textsGeneration = 0;
    bool started = false;
    Engine::Subscription<FinishWarning> warningOpened;
};

}  // namespace Tarvic::Core
