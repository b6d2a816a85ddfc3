#include "core/Game.h"

#include <memory>

#include "core/ActivityManager.h"
#include "core/GlobalRepository.h"
#include "core/PointsProcessor.h"
#include "core/PopulationManager.h"
#include "engine/Scene.h"
#include "model/BuildingUpgrade.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/backends/AnalyticsBackend.h"
#include "platform/backends/NotificationService.h"
#include "services/AnalyticsReporter.h"
#include "services/LocalizationManager.h"
#include "services/PushNotificationManager.h"

namespace Tarvic::Core {

Game::Game(GameScene::ViewsSetup views) : views_(std::move(views)) {}

Game::~Game() {
    if (IsRunning())
        Quit();
}

void Game::Launch() {
    if (IsRunning())
        Quit();
    scene_ = std::make_unique<Engine::Scene>();
    objects_ = GameScene::Build(*scene_, views_);
}

void Game::Frame() {
    scene_->Step();
}

void Game::Quit() {
    if (!IsRunning())
        return;
    scene_->Quit();
    // What the quit saved is on the disk before the game is gone.
    Platform::Services::GetFileWriter().Flush();
    scene_.reset();
    objects_ = GameScene{};
    ResetProcessState();
}

void Game::ResetProcessState() {
    // Writes still on their way belong to the process that is ending.
    Platform::Services::GetFileWriter().Flush();
    Model::GameModelStorage::ForgetRun();
    GlobalRepository::GameModel.reset();
    GlobalRepository::EventsPool.reset();
    GlobalRepository::testSpeedMultiplyer = 1.0f;

    PopulationManager::instance = nullptr;
    ActivityManager::instance = nullptr;
    Memdra::Localization::LocalizationManager::instance = nullptr;
    PushNotificationManager::instance = nullptr;

    Model::GameModel::PopulationChanged.Clear();
    Model::GameModel::FoodIncomeChanged.Clear();
    Model::BuildingUpgrade::BuildingUpgradeStatusChanged.Clear();
    PointsProcessor::ResearchFinished.Clear();
    PushNotificationManager::AlertReceived.Clear();
    Memdra::Localization::LocalizationManager::UpdateLocale.Clear();

    Memdra::Analytics::AnalyticsReporter::Reset();
    Platform::AnalyticsBackend::Reset();
    Platform::NotificationService::Uninstall();

    // Settings written but never saved are gone; the store is read back.
    const auto file = Platform::Services::GetSettings().File();
    if (!file.empty())
        Platform::Services::SetSettings(std::make_shared<Platform::SettingsStore>(file));
}

}  // namespace Tarvic::Core
