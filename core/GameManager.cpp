#include "core/GameManager.h"

#include <exception>
#include <memory>
#include <string>

#include "core/GlobalRepository.h"
#include "core/PointsProcessor.h"
#include "core/PopulationManager.h"
#include "engine/Scene.h"
#include "model/EventsPool.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "platform/Files.h"
#include "platform/GameLock.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/backends/PublisherReporter.h"
#include "services/AnalyticsReporter.h"

namespace Tarvic::Scripts {

using Core::GlobalRepository;

void GameManager::OnCreate() {
    GetScene().SetTargetFrameRate(TargetFrameRate);
    RemoveStaleTemporaryFiles();
    InitGameModel();
    InitEventsPool();
    Memdra::Analytics::AnalyticsReporter::InitAnalytics();
    auto& settings = Platform::Services::GetSettings();
    settings.SetInt("app_internal_version", GlobalRepository::InternalVersion);
    settings.Save();
    InitPublisherSdk();
}

void GameManager::OnFrame() {
    // Failures of a background write are told here, on the main thread, in
    // the frame after they happened.
    Platform::Services::GetFileWriter().DeliverFinished();
    RetryFailedSettingsSave();
}

void GameManager::RetryFailedSettingsSave() {
    // A failed settings save would lose the badges, the guide's flag and the
    // switches at the next start: write them again until one goes through.
    auto& settings = Platform::Services::GetSettings();
    if (settings.LastSaveOutcome().ok) {
        lastSettingsRetry.reset();
        return;
    }
    const auto now = Platform::Now();
    if (!lastSettingsRetry) {
        lastSettingsRetry = now;
        return;
    }
    // A clock set back retries at once rather than never.
    const double waited = (now - *lastSettingsRetry).TotalSeconds();
    if (waited >= 0.0 && waited < SettingsRetrySeconds)
        return;
    lastSettingsRetry = now;
    settings.Save();
}

void GameManager::OnQuit() {
    Platform::PublisherReporter::ReportEnd();
}

void GameManager::RemoveStaleTemporaryFiles() {
    // What writes cut short by a kill left behind. Writes of this process
    // (the settings of the objects created before this one) finish first, and
    // the files of another live program are its own.
    const auto& directory = Platform::Services::GetDataDirectory();
    Platform::Services::GetFileWriter().Flush();
    if (Platform::GameLock::IsHeldElsewhere(directory)) {
        Platform::Log::Info("another program holds the game's lock; its temporary files stay");
        return;
    }
    for (const auto& file : Platform::Files::RemoveStaleTemporaryFiles(directory))
        Platform::Log::Info("removed " + file.string() + ", left by an interrupted write");
}

void GameManager::InitGameModel() {
    using Core::Model::GameModelStorage;
    if (GameModelStorage::IsSaveExists()) {
        // A save that cannot be read is never a reason not to start: the
        // storage falls back to the backup, or moves both files aside (they
        // are kept for a look later) and a new world is built.
        auto result = GameModelStorage::LoadOrRecover();
        loadOutcome = result.outcome;
        switch (result.outcome) {
            case GameModelStorage::LoadOutcome::LoadedBackup:
                Platform::Log::Error("the save file could not be used (" + result.error +
                                     "); continuing from its backup");
                break;
            case GameModelStorage::LoadOutcome::Unreadable:
                Platform::Log::Error("neither the save file nor its backup could be read (" +
                                     result.error + "); they were moved aside; a new world begins");
                break;
            case GameModelStorage::LoadOutcome::NewerVersion:
                // The storage now writes nothing; the world below only keeps
                // the scene running while the player is told.
                Platform::Log::Error("the save comes from a newer version of the game (" +
                                     result.error + "); it is kept untouched");
                break;
            case GameModelStorage::LoadOutcome::NoSave:
            case GameModelStorage::LoadOutcome::Loaded:
                break;
        }
        if (result.model != nullptr) {
            if (result.outcome == GameModelStorage::LoadOutcome::Loaded &&
                result.model->Version() == Core::Model::GameModel::CurrentVersion &&
                result.model->History().Started())
                standingAsRead = Standing(*result.model);
            GlobalRepository::GameModel = std::move(result.model);
            GlobalRepository::GameModel->MakeModelUpgrades();
            GlobalRepository::GameModel->History().Begin(*GlobalRepository::GameModel,
                                                         Platform::Now());
            GlobalRepository::GameModel->UpdateStatuses();
            return;
        }
    }
    GlobalRepository::GameModel = std::make_unique<Core::Model::GameModel>();
    gameModel = GlobalRepository::GameModel.get();
    gameModel->CreateModel();
    // A first world is credited from its making, as its managers would count
    // from their first frame: its first save already holds the moments they
    // start from. Ticks the settings kept (of a world lost) count as before.
    const Platform::DateTime now = Platform::Now();
    const auto& settings = Platform::Services::GetSettings();
    if (!settings.HasKey(Core::PointsProcessor::LastTickKey)) {
        gameModel->SetPointsProcessorLastTick(now);
        gameModel->SetPointsProcessorLatestCredited(now);
    }
    if (!settings.HasKey(Core::PopulationManager::LastTickKey)) {
        gameModel->SetPopulationProcessorLastTick(now);
        gameModel->SetPopulationProcessorLatestCredited(now);
    }
    gameModel->History().Begin(*gameModel, now);
    gameModel->UpdateStatuses();
}

bool GameManager::IsTheSaveAsRead() const {
    return standingAsRead && GlobalRepository::GameModel &&
           Standing(*GlobalRepository::GameModel) == *standingAsRead;
}

std::vector<std::int64_t> GameManager::Standing(const Core::Model::GameModel& model) {
    std::vector<std::int64_t> standing;
    for (const auto& tech : model.GetTechnologies())
        standing.push_back(static_cast<std::int64_t>(tech->Status()));
    for (const auto& building : model.GetBuildings()) {
        standing.push_back(static_cast<std::int64_t>(building->Status()));
        for (const auto& upgrade : building->Upgrades())
            standing.push_back(static_cast<std::int64_t>(upgrade->Status()));
    }
    for (const auto& activity : model.GetActivities()) {
        standing.push_back(static_cast<std::int64_t>(activity->Status()));
        for (const auto& item : activity->GetLoot()) {
            standing.push_back(static_cast<std::int64_t>(item->label));
            standing.push_back(item->amount);
        }
    }
    for (const auto& item : model.ResourceInventory().Inventory()) {
        standing.push_back(static_cast<std::int64_t>(item->label));
        standing.push_back(item->amount);
    }
    for (const auto& eventItem : model.ActiveEvents()) {
        standing.push_back(static_cast<std::int64_t>(eventItem->Label()));
        standing.push_back(eventItem->StartTime().Ticks());
    }
    return standing;
}

void GameManager::InitEventsPool() {
    GlobalRepository::EventsPool = std::make_unique<Core::Model::EventsPool>();
    GlobalRepository::EventsPool->Init();
}

void GameManager::InitPublisherSdk() {
    Platform::PublisherReporter::ReportStart();
}

}  // namespace Tarvic::Scripts
