#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Game.h"
#include "core/GameEventsManager.h"
#include "core/GlobalRepository.h"
#include "core/PopulationManager.h"
#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/TapRouter.h"
#include "engine/Templates.h"
#include "engine/TextRenderer.h"
#include "model/GameModel.h"
#include "platform/TimeSpan.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/main/ViewProbe.h"
#include "ui/main/MainScene.h"

namespace Tarvic::Testing {

// The real game scene with the main screen, on the fake clock: launch, step
// frames of 1/60 s, tap elements by name and read the screen as text.
class MainSceneTest : public TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        Engine::Templates::Reset();
    }
    void TearDown() override {
        game.Quit();
        Core::Game::ResetProcessState();
        Engine::Templates::Reset();
        TestEnvironment::TearDown();
    }

    // Launches and runs the first frame; the guide is marked as seen unless
    // the test wants it.
    void Launch(bool withTutorial = false) {
        if (!withTutorial) {
            Settings().SetInt("tutorial_finished", 1);
            Settings().Save();
        }
        game.Launch();
        Frame();
    }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Clock().Advance(Platform::TimeSpan(Platform::TimeSpan::TicksPerSecond / 60));
            game.Frame();
        }
    }
    void Wait(double seconds) {
        Clock().Advance(Platform::TimeSpan::FromSeconds(seconds));
        game.Frame();
    }

    Core::Model::GameModel& Model() { return *Core::GlobalRepository::GameModel; }
    Scripts::UI::MainScene::Views Views() { return Scripts::UI::MainScene::Find(game.GetScene()); }
    Engine::SceneObject& Canvas() {
        auto* canvas = Views().MainCanvas;
        if (canvas == nullptr)
            throw std::logic_error("no main canvas");
        return *canvas;
    }

    // Taps the one shown element of that name (or "Parent/Name"); the test
    // fails when there is none or several. No frame runs.
    void Tap(std::string_view path) {
        const auto found = Engine::TapRouter::TapByName(game.GetScene().Root(), path);
        if (!found)
            throw std::logic_error("tap " + std::string(path) + ": " + found.error);
    }
    bool CanTap(std::string_view path) {
        return static_cast<bool>(Engine::TapRouter::FindTappable(game.GetScene().Root(), path));
    }
    std::string Screen() {
        Engine::TextRenderer renderer;
        return renderer.Render(game.GetScene().Root());
    }
    bool ScreenHas(std::string_view text) { return Screen().find(text) != std::string::npos; }
    // The view S of the topmost screen that is not closing, or nullptr.
    template <typename S>
    S* TopScreen() {
        for (auto it = Views().ScreensParent->Children().rbegin();
             it != Views().ScreensParent->Children().rend(); ++it) {
            if (!(*it)->IsDestroyed())
                return (*it)->GetComponent<S>();
        }
        return nullptr;
    }

    Core::Game game{&Scripts::UI::MainScene::Setup};
};

}  // namespace Tarvic::Testing
