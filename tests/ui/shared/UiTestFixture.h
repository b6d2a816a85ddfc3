#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Game.h"
#include "core/GlobalRepository.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "model/EventsPool.h"
#include "model/GameModel.h"
#include "platform/TimeSpan.h"
#include "services/LocalizationManager.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/World.h"
#include "tests/ui/main/ViewProbe.h"

namespace Tarvic::Testing {

// Views on the game's own templates over a new world on the fake clock, in
// a bare scene (no managers): a test creates the view it looks at.
class UiTest : public TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        Engine::Templates::Reset();
        scene_ = std::make_unique<Engine::Scene>();
        // Names and descriptions read as the player sees them.
        scene_->CreateObject("LocalizationManager")
            .AddComponent<Memdra::Localization::LocalizationManager>();
    }
    void TearDown() override {
        scene_.reset();
        Core::Game::ResetProcessState();
        Engine::Templates::Reset();
        TestEnvironment::TearDown();
    }

    // The starting world in the repository, as a first launch leaves it.
    Core::Model::GameModel& NewWorld() { return Testing::NewWorld(); }
    Core::Model::GameModel& Model() { return *Core::GlobalRepository::GameModel; }

    Engine::Scene& Scene() { return *scene_; }
    Engine::SceneObject& Root() { return scene_->Root(); }
    void Frame() { scene_->Step(); }
    void Wait(double seconds) {
        Clock().Advance(Platform::TimeSpan::FromSeconds(seconds));
        Frame();
    }

    // The view T on a new copy of the template under parent (the root when
    // none); the test stops when it cannot be built.
    template <typename T>
    T& Create(std::string_view name, Engine::SceneObject* parent = nullptr) {
        T* view = Engine::Templates::Create<T>(name, parent != nullptr ? *parent : Root());
        if (view == nullptr)
            throw std::runtime_error("template " + std::string(name) + " did not build");
        return *view;
    }

private:
    std::unique_ptr<Engine::Scene> scene_;
};

}  // namespace Tarvic::Testing
