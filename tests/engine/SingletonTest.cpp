/*
 * Checks that a shared static pointer to a component keeps its first claimant and is cleared when
 * that claimant is destroyed. Manager claims the pointer in OnCreate and gives it up in OnDestroy,
 * while its counters show which copies ran. The statics outlive any Scene, so the fixture resets
 * them around every test.
 */
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/Singleton.h"

namespace Tarvic::Engine {
namespace {

class Manager : public Component {
public:
    static Manager* instance;
    static int framesOfAll;
    bool started = false;
    int frames = 0;

protected:
    void OnCreate() override {
        if (!ClaimInstance(instance, *this))
            return;
        started = true;
    }
    void OnFrame() override {
        ++frames;
        ++framesOfAll;
    }
    void OnDestroy() override { ReleaseInstance(instance, *this); }
};

Manager* Manager::instance = nullptr;
int Manager::framesOfAll = 0;

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override { Manager::framesOfAll = 0; }
    // Runs before the scene member is destroyed, so a Manager still alive there is released
    // against an already null pointer.
    void TearDown() override { Manager::instance = nullptr; }
    Scene scene;
};

TEST_F(SingletonTest, FirstClaimsLaterOneDestroysItsObjectAndTheSlotIsFreedWithTheHolder) {
    SceneObject& first = scene.CreateObject("First");
    Manager& holder = first.AddComponent<Manager>();
    SceneObject& second = scene.CreateObject("Second");
    Manager& duplicate = second.AddComponent<Manager>();
    EXPECT_EQ(Manager::instance, &holder);
    EXPECT_TRUE(holder.started);
    EXPECT_FALSE(duplicate.started);
    EXPECT_TRUE(second.IsDestroyed());

    scene.Step();  // the duplicate is gone after this frame
    // The duplicate may no longer be read after Step(), so the shared counter tells: 2 would mean
    // it had run as well.
    EXPECT_EQ(Manager::framesOfAll, 1) << "a turned-away duplicate must not run";
    EXPECT_EQ(holder.frames, 1);
    // The duplicate's OnDestroy must not free the holder's slot.
    EXPECT_EQ(Manager::instance, &holder);
    EXPECT_EQ(scene.Root().Children().size(), 1u);

    first.Destroy();
    scene.Step();
    EXPECT_EQ(Manager::instance, nullptr);

    Manager& next = scene.CreateObject("Next").AddComponent<Manager>();
    EXPECT_EQ(Manager::instance, &next);
}

TEST_F(SingletonTest, TheSceneGoingAwayFreesTheSlot) {
    {
        Scene local;
        local.CreateObject("M").AddComponent<Manager>();
        EXPECT_NE(Manager::instance, nullptr);
    }
    EXPECT_EQ(Manager::instance, nullptr);
}

}  // namespace
}  // namespace Tarvic::Engine
