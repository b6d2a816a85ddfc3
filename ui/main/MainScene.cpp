#include "ui/main/MainScene.h"

#include <exception>

#include "core/GameEventsManager.h"
#include "core/PopulationManager.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TemplateBinding.h"
#include "engine/Templates.h"
#include "model/EffectEvent.h"
#include "platform/Log.h"
#include "ui/activities/ActivitiesScreen.h"
#include "ui/build/BuildingScreen.h"
#include "ui/main/BackgroundManager.h"
#include "ui/main/BottomMenu.h"
#include "ui/main/EventPopup.h"
#include "ui/main/Fps.h"
#include "ui/main/PopulationAlertPopup.h"
#include "ui/main/PopulationBar.h"
#include "ui/main/ResourceStrip.h"
#include "ui/main/RunningTasks.h"
#include "ui/main/TopEvents.h"
#include "ui/main/Tutorial.h"
#include "ui/shared/ScreenCaptions.h"
#include "ui/tech/TechScreen.h"

namespace Tarvic::Scripts::UI {

namespace {

MainScene::Views BindViews(Engine::SceneObject& canvas) {
    MainScene::Views views;
    Engine::TemplateBinding binding(canvas, "MainScene");
    binding.Bind("ScreensParent", views.ScreensParent)
        .Bind("EventPopupPlace", views.EventPopupPlace)
        .Bind("PopupCanvas", views.PopupCanvas)
        .BindView("Background", views.backgroundManager)
        .BindView("BottomMenu", views.bottomMenu)
        .BindView("PopulationBar", views.populationBar)
        .BindView("TopEvents", views.topEvents)
        .BindView("ResourceStrip", views.resourceStrip)
        .BindView("RunningTasks", views.runningTasks)
        .BindView("Tutorial", views.tutorial);
    if (Engine::SceneObject* fps = binding.FindOptional("Fps");
        fps != nullptr && fps->GetComponent<Memdra::Tools::Fps>() == nullptr) {
        fps->AddComponent<Memdra::Tools::Fps>();
        views.Fps = fps;
    }
    binding.Check();
    views.MainCanvas = &canvas;
    return views;
}

}  // namespace

MainScene::Views MainScene::Build(Engine::Scene& scene, Core::GameScene& objects) {
    Engine::SceneObject* canvas = Engine::Templates::Instantiate(Template, scene.Root());
    if (canvas == nullptr)
        return {};
    Views views;
    try {
        Tarvic::UI::ScreenCaptions::Attach(*canvas);
        views = BindViews(*canvas);
    } catch (const std::exception& error) {
        Platform::Log::Error(std::string("main screen: ") + error.what());
        canvas->Destroy();
        return {};
    }

    views.bottomMenu->ScreensParent = views.ScreensParent;
    views.bottomMenu->technologyScreenTemplate =
        BottomMenu::ScreenOf<Tarvic::UI::TechScreen::TechScreen>(
            Tarvic::UI::TechScreen::TechScreen::ScreenTemplate);
    views.bottomMenu->buildingsScreenTemplate =
        BottomMenu::ScreenOf<Tarvic::UI::BuildScreen::BuildingScreen>(
            Tarvic::UI::BuildScreen::BuildingScreen::ScreenTemplate);
    views.bottomMenu->activitiesScreenTemplate =
        BottomMenu::ScreenOf<Tarvic::ActivitiesScreen>(Tarvic::ActivitiesScreen::ScreenTemplate);

    // The managers may outlive the canvas (they are kept across scene loads):
    // the factories look for their place when they are called.
    Engine::Scene* home = &scene;
    if (auto* population = objects.populationManager) {
        population->PopulationBar = views.populationBar;
        population->CreateAlertPopup =
            [home](MainScreen::PopulationAlertPopup::PopulationAlertType alert) {
                Engine::SceneObject* place = Find(*home).PopupCanvas;
                if (place == nullptr) {
                    Platform::Log::Error("alert pop-up: no pop-up canvas");
                    return;
                }
                if (auto* popup = Engine::Templates::Create<MainScreen::PopulationAlertPopup>(
                        MainScreen::PopulationAlertPopup::Template, *place))
                    popup->Init(alert);
            };
    }
    if (auto* events = objects.gameEventsManager) {
        events->TopEvents = views.topEvents;
        views.topEvents->scheduler = events;
        events->CreateEventPopup = [home](
                                       const std::shared_ptr<Core::Model::EffectEvent>& eventItem) {
            Engine::SceneObject* place = Find(*home).EventPopupPlace;
            if (place == nullptr) {
                Platform::Log::Error("event pop-up: no place for it");
                return;
            }
            if (auto* popup = Engine::Templates::Create<EventPopup>(EventPopup::Template, *place))
                popup->Init(eventItem);
        };
    }
    return views;
}

void MainScene::Setup(Engine::Scene& scene, Core::GameScene& objects) {
    Build(scene, objects);
}

MainScene::Views MainScene::Find(Engine::Scene& scene) {
    Engine::SceneObject* canvas = scene.FindWithTag("MainCanvas");
    if (canvas == nullptr || canvas->IsDestroyed())
        return {};
    Views views;
    views.MainCanvas = canvas;
    views.ScreensParent = canvas->FindChild("ScreensParent");
    views.EventPopupPlace = canvas->FindChild("EventPopupPlace");
    views.PopupCanvas = canvas->FindChild("PopupCanvas");
    const auto component = [canvas]<typename T>(const char* name, T*& field) {
        Engine::SceneObject* element = canvas->FindChild(name);
        field = element != nullptr ? element->GetComponent<T>() : nullptr;
    };
    component("Background", views.backgroundManager);
    component("BottomMenu", views.bottomMenu);
    component("PopulationBar", views.populationBar);
    component("TopEvents", views.topEvents);
    component("ResourceStrip", views.resourceStrip);
    component("RunningTasks", views.runningTasks);
    component("Tutorial", views.tutorial);
    views.Fps = canvas->FindChild("Fps");
    return views;
}

void MainScene::ShowFps(Engine::Scene& scene, bool show) {
    if (Engine::SceneObject* fps = Find(scene).Fps)
        fps->SetActive(show);
}

}  // namespace Tarvic::Scripts::UI
