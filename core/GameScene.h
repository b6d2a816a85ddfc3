#pragma once

#include <functional>

namespace Tarvic::Engine {
class Scene;
}
namespace Tarvic::Scripts {
class GameManager;
}
namespace Memdra::Localization {
class LocalizationManager;
}
namespace Tarvic {
class PushNotificationManager;
}

namespace Tarvic::Core {

class PointsProcessor;
class PopulationManager;
class GameEventsManager;
class AwayReporter;
class FinishWarnings;

// The game scene: which objects exist and the order the engine calls them in.
//
// Objects, created in this order (each creation step runs at once):
//   "LocalizationManager"      texts, loaded when created
//   "GameManager"              the start sequence: model, events pool, analytics
//   "PushNotificationManager"  local notifications; on its first frame, the
//                              notification the game was launched from
//   "PointsProcessor"          progress of research, construction, upgrades,
//                              activities; the five-second save
//   "PopulationManager"        the population, its alerts and notification
//   "GameEventsManager"        random events
//   "FinishWarnings"           the warnings of what finishes, on the schedule
//                              after the frame's progress
//   "AwayReporter"             what the time away brought, after the
//                              first frame's catch-up
// then whatever the view setup adds (the screens), after the managers.
// Every frame calls them in the same order: the managers have moved the game
// before any view draws it.
//
// The activity manager and the builder are not in the scene: the points
// processor already credits activities and construction.
class GameScene {
public:
    // Adds the views after the managers; it can reach the managers through
    // the scene it is given and hand the views to them (the population bar,
    // the pop-up factories, the event strip).
    using ViewsSetup = std::function<void(Engine::Scene& scene, GameScene& objects)>;

    static GameScene Build(Engine::Scene& scene, const ViewsSetup& views = {});

    Memdra::Localization::LocalizationManager* localizationManager = nullptr;
    Scripts::GameManager* gameManager = nullptr;
    PushNotificationManager* pushNotificationManager = nullptr;
    PointsProcessor* pointsProcessor = nullptr;
    PopulationManager* populationManager = nullptr;
    GameEventsManager* gameEventsManager = nullptr;
    FinishWarnings* finishWarnings = nullptr;
    AwayReporter* awayReporter = nullptr;
};

}  // namespace Tarvic::Core
