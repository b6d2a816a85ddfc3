#pragma once

#include <memory>
#include <string>

#include "core/Game.h"
#include "core/GlobalRepository.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "model/EventsPool.h"
#include "model/GameModel.h"
#include "platform/Services.h"
#include "platform/TimeSpan.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/World.h"

namespace Tarvic::Testing {

// A scene of chosen managers over a new world on the fake clock. Settings are
// read through Platform::Services (a relaunch replaces the store).
class GameLoopTest : public TestEnvironment {
protected:
    void TearDown() override {
        scene_.reset();
        Core::Game::ResetProcessState();
        TestEnvironment::TearDown();
    }

    // The starting world in the repository, as a first launch leaves it.
    Core::Model::GameModel& NewWorld() { return Testing::NewWorld(); }
    Core::Model::GameModel& Model() { return *Core::GlobalRepository::GameModel; }

    Engine::Scene& Scene() {
        if (!scene_)
            scene_ = std::make_unique<Engine::Scene>();
        return *scene_;
    }
    template <typename T>
    T& Add(const std::string& name) {
        return Scene().CreateObject(name).template AddComponent<T>();
    }

    void Frame() { Scene().Step(); }
    void Advance(double seconds) { Clock().Advance(Platform::TimeSpan::FromSeconds(seconds)); }
    // Moves the clock, then runs one frame.
    void Wait(double seconds) {
        Advance(seconds);
        Frame();
    }
    Platform::SettingsStore& StoredSettings() { return Platform::Services::GetSettings(); }

private:
    std::unique_ptr<Engine::Scene> scene_;
};

}  // namespace Tarvic::Testing
