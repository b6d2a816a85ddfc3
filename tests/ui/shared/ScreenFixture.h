#pragma once

// The game scene on the fake clock with a place for screens, as the bottom
// menu opens them: create the screen's template under the place, call Init,
// then let frames run.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Game.h"
#include "core/GlobalRepository.h"
#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TapRouter.h"
#include "engine/Templates.h"
#include "engine/TextRenderer.h"
#include "model/GameModel.h"
#include "model/Labels.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/TimeSpan.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Testing {

class ScreenTest : public TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        Engine::Templates::Reset();
        game = std::make_unique<Core::Game>([this](Engine::Scene& scene, Core::GameScene&) {
            screensParent = &scene.CreateObject("ScreensParent");
            screensParent->AddComponent<Engine::Layout>();
        });
        game->Launch();
        ASSERT_NE(Core::GlobalRepository::GameModel, nullptr);
        Frame();
    }
    void TearDown() override {
        game->Quit();
        game.reset();
        Core::Game::ResetProcessState();
        Engine::Templates::Reset();
        TestEnvironment::TearDown();
    }

    Core::Model::GameModel& Model() { return *Core::GlobalRepository::GameModel; }
    Platform::SettingsStore& StoredSettings() { return Platform::Services::GetSettings(); }

    // The way the bottom menu opens a screen; nullptr (and a failure) when the
    // template does not build.
    template <typename Screen>
    Screen* Open() {
        auto* screen = Engine::Templates::Create<Screen>(Screen::ScreenTemplate, *screensParent);
        EXPECT_NE(screen, nullptr) << Screen::ScreenTemplate << " does not build";
        if (screen == nullptr)
            return nullptr;
        screen->Init();
        Frame();
        return screen;
    }

    void Frame() { game->Frame(); }
    // Moves the clock, then runs one frame.
    void Wait(double seconds) {
        Clock().Advance(Platform::TimeSpan::FromSeconds(seconds));
        Frame();
    }

    // Taps the one shown button matching `path` under the screens, then runs a frame.
    void Tap(std::string_view path) {
        const Engine::TapLookup tapped = Engine::TapRouter::TapByName(*screensParent, path);
        ASSERT_TRUE(tapped) << tapped.error;
        Frame();
    }
    // Taps without the frame after it.
    void TapOnly(std::string_view path) {
        const Engine::TapLookup tapped = Engine::TapRouter::TapByName(*screensParent, path);
        ASSERT_TRUE(tapped) << tapped.error;
    }
    // Whether the one shown button matching `path` would act on a tap.
    bool CanTap(std::string_view path) {
        const Engine::TapLookup found = Engine::TapRouter::FindTappable(*screensParent, path);
        return found && found.button->CanTap();
    }

    // What the text view shows of the screens.
    std::string ScreenText() {
        Engine::TextRenderer renderer;
        return renderer.Render(*screensParent);
    }

    static bool Shown(const Engine::SceneObject* element) {
        return element != nullptr && element->IsShown();
    }
    template <typename Component>
    static bool Shown(const Component* component) {
        return component != nullptr && Shown(&component->Owner());
    }

    using TechLabel = Core::Model::Tech::TechLabel;
    using BuildingLabel = Core::Model::Building::BuildingLabel;
    using ActivityLabel = Core::Model::Activity::ActivityLabel;

    Core::Model::Tech& TechOf(TechLabel label) { return *Model().GetTechnologyByLabel(label); }
    Core::Model::Building& BuildingOf(BuildingLabel label) {
        return *Model().GetBuildingByLabel(label);
    }
    Core::Model::Activity& ActivityOf(ActivityLabel label) {
        return *Model().GetActivityByLabel(label);
    }

    // Researches each in turn the way the game does (start, finish, refresh);
    // each must be available when its turn comes.
    void Research(std::initializer_list<TechLabel> labels) {
        for (const TechLabel label : labels) {
            Core::Model::Tech& tech = TechOf(label);
            ASSERT_EQ(tech.Status(), Core::Model::Tech::TechStatus::active)
                << Core::Model::Labels::Name(label);
            tech.StartResearch();
            tech.FinishResearch();
            Model().UpdateStatuses();
        }
    }
    // Pays what the building needs into the stock, then builds it to the end.
    void Construct(BuildingLabel label) {
        Core::Model::Building& building = BuildingOf(label);
        for (const auto& need : building.Requirements().Resources())
            Model().ResourceInventory().AddResource(need->label, need->amount);
        ASSERT_EQ(building.Status(), Core::Model::Building::BuildingStatus::active)
            << Core::Model::Labels::Name(label);
        building.StartBuilding();
        building.FinishBuilding();
        Model().UpdateStatuses();
    }
    // Pays for the next upgrade and starts it; nullptr when it cannot start.
    Core::Model::BuildingUpgrade* StartNextUpgrade(BuildingLabel label) {
        Core::Model::BuildingUpgrade* next = BuildingOf(label).GetNextUpgrade();
        if (next == nullptr)
            return nullptr;
        for (const auto& need : next->Requirements().Resources())
            Model().ResourceInventory().AddResource(need->label, need->amount);
        next->StartUpgrade();
        return next->Status() == Core::Model::Building::BuildingStatus::inProgress ? next : nullptr;
    }

    // The names of the live children, in order (list items are named after their record).
    static std::vector<std::string> ChildNames(const Engine::SceneObject& parent) {
        std::vector<std::string> names;
        for (const auto& child : parent.Children()) {
            if (!child->IsDestroyed())
                names.push_back(child->Name());
        }
        return names;
    }

    std::size_t ScreensOpen() const {
        std::size_t count = 0;
        for (const auto& child : screensParent->Children())
            count += child->IsDestroyed() ? 0u : 1u;
        return count;
    }

    std::unique_ptr<Core::Game> game;
    Engine::SceneObject* screensParent = nullptr;
};

}  // namespace Tarvic::Testing
