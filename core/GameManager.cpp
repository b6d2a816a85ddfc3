#include "core/GameManager.h"

#include <exception>
#include <memory>
#include <string>

#include "core/GlobalRepository.h"
#include "engine/Scene.h"
#include "model/EventsPool.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/backends/PublisherReporter.h"
#include "services/AnalyticsReporter.h"

namespace Tarvic::Scripts {

using Core::GlobalRepository;

void GameManager::OnCreate() {
    GetScene().SetTargetFrameRate(TargetFrameRate);
    InitGameModel();
    InitEventsPool();
    Memdra::Analytics::AnalyticsReporter::InitAnalytics();
    auto& settings = Platform::Services::GetSettings();
    settings.SetInt("app_internal_version", GlobalRepository::InternalVersion);
    settings.Save();
    InitPublisherSdk();
}

void GameManager::OnQuit() {
    Platform::PublisherReporter::ReportEnd();
}

void GameManager::InitGameModel() {
    if (Core::Model::GameModelStorage::IsSaveExists()) {
        auto loaded = Core::Model::GameModelStorage::Load();
        if (loaded != nullptr) {
            GlobalRepository::GameModel = std::move(loaded);
            GlobalRepository::GameModel->MakeModelUpgrades();
            GlobalRepository::GameModel->UpdateStatuses();
            return;
        }
        Platform::Log::Error("the save file could not be read; starting a new world");
    }
    GlobalRepository::GameModel = std::make_unique<Core::Model::GameModel>();
    gameModel = GlobalRepository::GameModel.get();
    gameModel->CreateModel();
    gameModel->UpdateStatuses();
}

void GameManager::InitEventsPool() {
    GlobalRepository::EventsPool = std::make_unique<Core::Model::EventsPool>();
    GlobalRepository::EventsPool->Init();
}

void GameManager::InitPublisherSdk() {
    Platform::PublisherReporter::ReportStart();
}

}  // namespace Tarvic::Scripts
