#pragma once

#include "core/GameScene.h"

namespace Tarvic::Engine {
class Scene;
class SceneObject;
}  // namespace Tarvic::Engine

namespace Tarvic::UI::Chronicle {
class ChronicleScreen;
}

namespace Tarvic::Scripts::UI {

class BackgroundManager;
class BottomMenu;
class StorageNotice;
class Tutorial;
namespace MainScreen {
class FinishSpeech;
class GoalLine;
class PopulationBar;
class ResourceStrip;
class RunningTasks;
class TipBalloon;
class TopEvents;
}  // namespace MainScreen

// The views of the game scene, added after the managers: the main canvas
// (tagged "MainCanvas") from assets/ui/main/MainScreen.json with the
// background, the population bar, the event strip, the line of the next goal, the place for
// screens, the bottom menu, the pop-up places, the guide and the save's notices; then the managers
// get their bar, strip and pop-up factories.
class MainScene {
public:
    static constexpr const char* Template = "main/MainScreen";

    struct Views {
        Engine::SceneObject* MainCanvas = nullptr;
        Engine::SceneObject* ScreensParent = nullptr;
        Engine::SceneObject* EventPopupPlace = nullptr;
        Engine::SceneObject* PopupCanvas = nullptr;
        // Above the guide: the population alert.
        Engine::SceneObject* AlertPlace = nullptr;
        BottomMenu* bottomMenu = nullptr;
        BackgroundManager* backgroundManager = nullptr;
        MainScreen::PopulationBar* populationBar = nullptr;
        MainScreen::TopEvents* topEvents = nullptr;
        MainScreen::ResourceStrip* resourceStrip = nullptr;
        MainScreen::RunningTasks* runningTasks = nullptr;
        MainScreen::GoalLine* goalLine = nullptr;
        Tutorial* tutorial = nullptr;
        // The developer frame counter: hidden unless asked for.
        Engine::SceneObject* Fps = nullptr;
        StorageNotice* storageNotice = nullptr;
        MainScreen::TipBalloon* tipBalloon = nullptr;
        // What finishes, said to a screen reader.
        MainScreen::FinishSpeech* finishSpeech = nullptr;
    };

    // The game scene's view setup (Core::GameScene::ViewsSetup). A main
    // screen that cannot be built leaves the game running headless, with an
    // error line.
    static void Setup(Engine::Scene& scene, Core::GameScene& objects);
    // The same, giving what it built (all null when it failed).
    static Views Build(Engine::Scene& scene, Core::GameScene& objects);
    // The views of a scene set up by Setup (all null when there are none).
    static Views Find(Engine::Scene& scene);
    // Opens the chronicle over the main screen; nullptr without one.
    static Tarvic::UI::Chronicle::ChronicleScreen* OpenChronicle(Engine::Scene& scene);
    // Shows or hides the developer frame counter (tarvic --fps shows it).
    static void ShowFps(Engine::Scene& scene, bool show);
};

}  // namespace Tarvic::Scripts::UI
