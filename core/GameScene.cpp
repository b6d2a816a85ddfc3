#include "core/GameScene.h"

#include "core/AwayReporter.h"
#include "core/FinishWarnings.h"
#include "core/FrontEnd.h"
#include "core/GameEventsManager.h"
#include "core/GameManager.h"
#include "core/PointsProcessor.h"
#include "core/PopulationManager.h"
#include "engine/Scene.h"
#include "services/DisplaySettings.h"
#include "services/LocalizationManager.h"
#include "services/PushNotificationManager.h"

namespace Tarvic::Core {

GameScene GameScene::Build(Engine::Scene& scene, const ViewsSetup& views) {
    GameScene objects;
    // Before the first screen is laid out, at the size the player chose.
    DisplaySettings::Apply(FrontEnd::Get().PrefersReducedMotion());
    objects.localizationManager = &scene.CreateObject("LocalizationManager")
                                       .AddComponent<Memdra::Localization::LocalizationManager>();
    objects.gameManager = &scene.CreateObject("GameManager").AddComponent<Scripts::GameManager>();
    objects.pushNotificationManager =
        &scene.CreateObject("PushNotificationManager").AddComponent<PushNotificationManager>();
    objects.pointsProcessor =
        &scene.CreateObject("PointsProcessor").AddComponent<PointsProcessor>();
    objects.populationManager =
        &scene.CreateObject("PopulationManager").AddComponent<PopulationManager>();
    objects.gameEventsManager =
        &scene.CreateObject("GameEventsManager").AddComponent<GameEventsManager>();
    objects.finishWarnings = &scene.CreateObject("FinishWarnings").AddComponent<FinishWarnings>();
    objects.awayReporter = &scene.CreateObject("AwayReporter").AddComponent<AwayReporter>();
    objects.awayReporter->pointsProcessor = objects.pointsProcessor;
    objects.awayReporter->populationManager = objects.populationManager;
    if (views)
        views(scene, objects);
    return objects;
}

}  // namespace Tarvic::Core
