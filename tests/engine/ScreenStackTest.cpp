#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/ScreenStack.h"

namespace Tarvic::Engine {
namespace {

using ::testing::ElementsAre;
using Kind = ScreenStack::Kind;

// Screens under one place, pop-ups under two places above it (events, then
// the pop-ups' canvas), as the main screen lays them out.
class ScreenStackTest : public ::testing::Test {
protected:
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const SceneObject* shown : stack().Shown())
            names.push_back(shown->Name());
        return names;
    }
    ScreenStack& stack() { return scene.Screens(); }

    Scene scene;
    SceneObject& screens = scene.CreateObject("Screens");
    SceneObject& events = scene.CreateObject("Events");
    SceneObject& popups = scene.CreateObject("Popups");
};

TEST_F(ScreenStackTest, WhatOpensLastIsOnTopUnlessItsPlaceIsDrawnLower) {
    EXPECT_EQ(stack().Top(), nullptr);
    stack().Push(screens.CreateChild("Technologies"), Kind::Screen);
    stack().Push(screens.CreateChild("Buildings"), Kind::Screen);
    EXPECT_FALSE(stack().HasPopup());
    stack().Push(popups.CreateChild("Settings"), Kind::Popup);
    // An event strikes while the settings are open: it is drawn under them.
    stack().Push(events.CreateChild("Flood"), Kind::Popup);
    EXPECT_THAT(Names(), ElementsAre("Technologies", "Buildings", "Flood", "Settings"));
    EXPECT_EQ(stack().Top()->Name(), "Settings");
    EXPECT_TRUE(stack().HasPopup());
}

TEST_F(ScreenStackTest, ClosedHiddenAndDestroyedOnesAreNotOnTop) {
    SceneObject& technologies = screens.CreateChild("Technologies");
    SceneObject& settings = popups.CreateChild("Settings");
    SceneObject& alert = popups.CreateChild("Alert");
    stack().Push(technologies, Kind::Screen);
    stack().Push(settings, Kind::Popup);
    stack().Push(alert, Kind::Popup);
    alert.SetActive(false);
    EXPECT_EQ(stack().Top(), &settings);
    settings.Destroy();
    EXPECT_EQ(stack().Top(), &technologies);
    EXPECT_FALSE(stack().HasPopup());
    // Torn down at the end of the frame: gone from the stack for good.
    stack().Pop(settings);
    scene.Step();
    stack().Pop(technologies);
    EXPECT_EQ(stack().Top(), nullptr);
    alert.SetActive(true);
    EXPECT_EQ(stack().Top(), &alert);
    // Pushed again, it is there once.
    stack().Push(alert, Kind::Popup);
    EXPECT_EQ(stack().Size(), 1u);
}

}  // namespace
}  // namespace Tarvic::Engine
