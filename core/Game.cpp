#include "core/Game.h"

#include <memory>
#include <utility>

#include "engine/Scene.h"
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
    // and all of it is on the disk when the launch is done.
    auto& writer = Platform::Services::GetFileWriter();
    writer.Hold();
    scene_ = std::make_unique<Engine::Scene>();
    // Whoever runs the frames (a front end's loop, the driver), a relaunch
    // that was asked for happens before the next one.
    scene_->SetBeforeStep([this] {
        if (auto request = std::exchange(RelaunchRequest(), nullptr))
            Relaunch(request);
    });
    try {
        objects_ = GameScene::Build(*scene_, views_);
    } catch (...) {
        writer.Release();
        throw;
    }
    writer.Release();
    if (onLaunched)
        onLaunched();
}

void Game::Frame() {
    const Platform::FrameTime frame;
    // A frame writes each file once, with what it last asked for.
    auto& writer = Platform::Services::GetFileWriter();
    writer.Hold();
    try {
        scene_->Step();
    } catch (...) {
        writer.Release();
        throw;
    }
    writer.Release();
}

void Game::Quit() {
    if (!IsRunning())
        return;
    auto request = std::exchange(RelaunchRequest(), nullptr);
    auto& writer = Platform::Services::GetFileWriter();
    writer.Hold();
    scene_->Quit();
    writer.Release();
    // What the quit saved is on the disk before the game is gone.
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
