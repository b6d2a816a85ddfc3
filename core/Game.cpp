#include "core/Game.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "core/GameManager.h"
#include "core/GlobalRepository.h"
#include "core/PointsProcessor.h"
#include "core/PopulationManager.h"
#include "engine/Scene.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "platform/ProcessState.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

namespace Tarvic::Core {

namespace {

// One at a time: the game that runs is the one the request is for.
std::function<void()>& RelaunchRequest() {
    static std::function<void()> request;
    return request;
}

[[maybe_unused]] const bool registered = Platform::ProcessState::Register(
    "Game relaunch request", [] { RelaunchRequest() = nullptr; },
    [] { return !RelaunchRequest(); });

}  // namespace

Game::Game(GameScene::ViewsSetup views) : views_(std::move(views)) {}

Game::~Game() {
    if (IsRunning())
        Quit();
}

void Game::Launch() {
    if (IsRunning())
        Quit();
    // A new process reads the zone afresh.
    Platform::RefreshTimeZone();
    // The launch writes each file once, with what it last asked for (the save
    // and the settings are asked for several times as the game comes up),
    // and a new world is on the disk when the launch is done. A launch from
    // the save goes on holding through its first frame, which credits the
    // time away (see EndFirstFrame).
    auto& writer = Platform::Services::GetFileWriter();
    if (std::exchange(launchHeld_, false))
        writer.Release();
    writer.Hold();
    scene_ = std::make_unique<Engine::Scene>();
    // Whoever runs the frames (a front end's loop, the driver), a relaunch
    // that was asked for happens before the next one.
    scene_->SetBeforeStep([this] {
        if (auto request = std::exchange(RelaunchRequest(), nullptr))
            Relaunch(request);
    });
    scene_->SetAfterStep([this] {
        if (std::exchange(firstFrame_, false))
            EndFirstFrame();
    });
    try {
        objects_ = GameScene::Build(*scene_, views_);
    } catch (...) {
        writer.Release();
        throw;
    }
    firstFrame_ = true;
    const auto* manager = objects_.gameManager;
    launchHeld_ = manager != nullptr &&
                  manager->LoadOutcome() == Model::GameModelStorage::LoadOutcome::Loaded;
    if (!launchHeld_)
        writer.Release();
    if (onLaunched)
        onLaunched();
}

void Game::EndFirstFrame() {
    auto& writer = Platform::Services::GetFileWriter();
    // A save of the launch still waiting goes out with the world its first
    // frame left (the stock's entries the views looked up, the moments the
    // managers started from), not with the one before it: the same write.
    if (GlobalRepository::GameModel && writer.IsWaiting(Model::GameModelStorage::StorageFilePath()))
        GlobalRepository::GameModel->Save();
    if (!std::exchange(launchHeld_, false))
        return;
    // A kill now would find on the disk what an earlier run left, and the
    // next start would credit the time away from it as this one did: none
    // of it is news yet. Unless something finished, a loot was drawn, a
    // setting other than the managers' ticks changed (a language asked for)
    // or the save was not read whole, the launch's writes wait for the
    // game's next write or its quit.
    const auto* manager = objects_.gameManager;
    const auto changed = Platform::Services::GetSettings().KeysNotOnDisk();
    const bool onlyTicks = std::all_of(changed.begin(), changed.end(), [](const std::string& key) {
        return key == PointsProcessor::LastTickKey || key == PopulationManager::LastTickKey;
    });
    const bool asRead = manager != nullptr && manager->IsTheSaveAsRead() && onlyTicks;
    if (asRead)
        writer.ReleaseKeeping();
    else
        writer.Release();
}

void Game::Frame() {
    const Platform::FrameTime frame;
    // A frame writes each file once, with what it last asked for.
    const Platform::FileWriter::HeldScope held(Platform::Services::GetFileWriter());
    try {
        scene_->Step();
    } catch (...) {
        if (std::exchange(launchHeld_, false))
            Platform::Services::GetFileWriter().Release();
        firstFrame_ = false;
        throw;
    }
}

void Game::Quit() {
    if (!IsRunning())
        return;
    auto request = std::exchange(RelaunchRequest(), nullptr);
    auto& writer = Platform::Services::GetFileWriter();
    {
        const Platform::FileWriter::HeldScope held(writer);
        scene_->Quit();
    }
    if (std::exchange(launchHeld_, false))
        writer.Release();
    firstFrame_ = false;
    // What the quit saved, and what the launch kept, is on the disk before
    // the game is gone.
    Platform::Services::GetFileWriter().Flush();
    scene_.reset();
    objects_ = GameScene{};
    ResetProcessState();
    if (request)
        request();
}

void Game::RequestRelaunch(std::function<void()> whileClosed) {
    RelaunchRequest() = std::move(whileClosed);
}

bool Game::IsRelaunchRequested() {
    return static_cast<bool>(RelaunchRequest());
}

void Game::Relaunch(const std::function<void()>& whileClosed) {
    // As a quit and a new start would, in the same scene object.
    scene_->Quit();
    {
        // What the quit wrote goes to the disk now, and what runs between
        // the two games reads back what it writes.
        const Platform::FileWriter::Unheld unheld(Platform::Services::GetFileWriter());
        scene_->Clear();
        objects_ = GameScene{};
        ResetProcessState();
        whileClosed();
    }
    objects_ = GameScene::Build(*scene_, views_);
    if (onRelaunched)
        onRelaunched();
}

void Game::ResetProcessState() {
    // Writes still on their way belong to the process that is ending.
    Platform::Services::GetFileWriter().Flush();
    // Each global registered its own reset where it is defined.
    Platform::ProcessState::Reset();

    // Settings written but never saved are gone; the store is read back.
    const auto file = Platform::Services::GetSettings().File();
    if (!file.empty())
        Platform::Services::SetSettings(std::make_shared<Platform::SettingsStore>(file));
}

}  // namespace Tarvic::Core
