#pragma once

#include <functional>
#include <memory>

#include "core/GameScene.h"

namespace Tarvic::Engine {
class Scene;
}

namespace Tarvic::Core {

// One run of the game on the installed platform services: launch builds the
// game scene (whose creation steps bring the game up), each frame steps it, and
// quit does what the app does when it quits and then forgets everything a new
// process would not have.
class Game {
public:
    explicit Game(GameScene::ViewsSetup views = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void Launch();
    void Frame();
    // OnQuit of every object, the scene torn down, then ResetProcessState().
    // A relaunch asked for and not made yet runs its step on the way out.
    void Quit();
    bool IsRunning() const { return scene_ != nullptr; }

    Engine::Scene& GetScene() { return *scene_; }
    GameScene& Objects() { return objects_; }

    // Asks the running game to close and launch again before its next frame
    // (the scene's step runs it first, whoever drives the frames),
    // running `whileClosed` in between (an import installs its save there).
    // The scene stays the same object, so the front ends that hold it go on.
    static void RequestRelaunch(std::function<void()> whileClosed);
    static bool IsRelaunchRequested();
    // Called after Launch built the scene, before its first frame.
    std::function<void()> onLaunched;
    // Called after each relaunch that a request made (the driver waits for
    // analytics there, as it does after its own launches).
    std::function<void()> onRelaunched;

    // Forgets all that lives in memory only: every global registered with
    // Platform::ProcessState (the global repository, the singleton slots, the
    // static events' handlers, the analytics and notification services'
    // state), and settings never saved (the store is read back from its
    // file). The platform services themselves (clock, random source, data
    // directory, log) belong to the device and stay.
    static void ResetProcessState();

private:
    void Relaunch(const std::function<void()>& whileClosed);
    // At the end of a launch's first frame, whoever drives the frames:
    // closes the hold a launch from the save left open through it (what it
    // collected is kept while the world is the save as read, written
    // otherwise).
    void EndFirstFrame();

    GameScene::ViewsSetup views_;
    // A launch from the save holds its writes until its first frame is done.
    bool launchHeld_ = false;
    bool firstFrame_ = false;

    std::unique_ptr<Engine::Scene> scene_;
    GameScene objects_;
};

}  // namespace Tarvic::Core
