#include "ui/main/MainScene.h"

#include <exception>

#include "core/AwayReporter.h"
#include "core/FinishWarnings.h"
#include "core/GameEventsManager.h"
#include "core/GameManager.h"
#include "core/GlobalRepository.h"
#include "core/NewTribe.h"
#include "core/PopulationManager.h"
#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TemplateBinding.h"
#include "engine/Templates.h"
#include "model/EffectEvent.h"
#include "model/GameModel.h"
#include "platform/Log.h"
#include "services/LocalizedText.h"
#include "ui/activities/ActivitiesScreen.h"
#include "ui/build/BuildingScreen.h"
#include "ui/chronicle/ChronicleScreen.h"
#include "ui/main/AwayReportPopup.h"
#include "ui/main/BackgroundManager.h"
#include "ui/main/BottomMenu.h"
#include "ui/main/ChronicleNotice.h"
#include "ui/main/EndingPopup.h"
#include "ui/main/EventPopup.h"
#include "ui/main/FinishSpeech.h"
#include "ui/main/Fps.h"
#include "ui/main/GoalLine.h"
#include "ui/main/PopulationAlertPopup.h"
#include "ui/main/PopulationBar.h"
#include "ui/main/ResourceStrip.h"
#include "ui/main/RunningTasks.h"
#include "ui/main/SettingsButton.h"
#include "ui/main/SettingsPopup.h"
#include "ui/main/StorageNotice.h"
#include "ui/main/TipBalloon.h"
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
        .Bind("AlertPlace", views.AlertPlace)
        .BindView("Background", views.backgroundManager)
        .BindView("BottomMenu", views.bottomMenu)
        .BindView("PopulationBar", views.populationBar)
        .BindView("TopEvents", views.topEvents)
        .BindView("ResourceStrip", views.resourceStrip)
        .BindView("RunningTasks", views.runningTasks)
        .BindView("GoalLine", views.goalLine)
        .BindView("Tutorial", views.tutorial)
        .BindView("StorageNotice", views.storageNotice)
        .BindView("TipBalloon", views.tipBalloon)
        .BindView("FinishSpeech", views.finishSpeech);
    if (Engine::SceneObject* fps = binding.FindOptional("Fps");
        fps != nullptr && fps->GetComponent<Memdra::Tools::Fps>() == nullptr) {
        fps->AddComponent<Memdra::Tools::Fps>();
        views.Fps = fps;
    }
    if (Engine::SceneObject* gear = binding.FindOptional("SettingsButton");
        gear != nullptr && gear->GetComponent<SettingsButton>() == nullptr)
        gear->AddComponent<SettingsButton>();
    binding.Check();
    views.MainCanvas = &canvas;
    return views;
}

// The newest screen of kind S under the screens' place.
template <typename S>
S* NewestScreen(const Engine::SceneObject* parent) {
    if (parent == nullptr)
        return nullptr;
    // Walks from the last child back, because the menu adds screens and leaves older ones open;
    // the last match is the one just created. Other kinds of screen in between are skipped.
    for (auto at = parent->Children().rbegin(); at != parent->Children().rend(); ++at) {
        if ((*at)->IsDestroyed())
            continue;
        if (S* screen = (*at)->GetComponent<S>())
            return screen;
    }
    return nullptr;
}

// Opens a screen from the menu and shows `record` on it as a tap on its item
// would; the technologies also switch to its category, with the tab that names it.
template <typename S, typename R>
void OpenAndShow(Engine::Scene* home, void (BottomMenu::*open)(), void (S::*show)(R&), R* record) {
    const auto views = MainScene::Find(*home);
    // A record the model does not know opens nothing at all, rather than a screen with the wrong
    // item selected.
    if (views.bottomMenu == nullptr || record == nullptr)
        return;
    (views.bottomMenu->*open)();
    // The menu call returns no screen, so it has to be looked up. The factory has already run Init
    // by then, and the show method relies on that: ShowBuilding, for one, searches the rows Init
    // created.
    if (auto* screen = NewestScreen<S>(views.ScreensParent))
        (screen->*show)(*record);
}

// What the entries of the away report open: the screen of the record, with
// its card shown, or the event's pop-up.
AwayReportPopup::Openers ReportOpeners(Engine::Scene* home) {
    using Tarvic::ActivitiesScreen;
    using Tarvic::UI::BuildScreen::BuildingScreen;
    using Tarvic::UI::TechScreen::TechScreen;
    // Fetched at each tap instead of captured as a pointer, so a model replaced in the meantime is
    // not used after its end. A model must exist when an entry is tapped.
    const auto model = [] { return Core::GlobalRepository::GameModel.get(); };
    AwayReportPopup::Openers openers;
    openers.technology = [home, model](Core::Model::Tech::TechLabel label) {
        OpenAndShow(home, &BottomMenu::OpenTechnologyScreen, &TechScreen::ShowTechnology,
                    model()->GetTechnologyByLabel(label));
    };
    openers.building = [home, model](Core::Model::Building::BuildingLabel label) {
        OpenAndShow(home, &BottomMenu::OpenBuildingsScreen, &BuildingScreen::ShowBuilding,
                    model()->GetBuildingByLabel(label));
    };
    openers.activity = [home, model](Core::Model::Activity::ActivityLabel label) {
        OpenAndShow(home, &BottomMenu::OpenActivitiescreen, &ActivitiesScreen::ShowActivity,
                    model()->GetActivityByLabel(label));
    };
    // Events have no screen of their own; they get a pop-up in the event place, and without that
    // place the tap only closes the report.
    openers.eventItem = [home](const std::shared_ptr<Core::Model::EffectEvent>& eventItem) {
        Engine::SceneObject* place = MainScene::Find(*home).EventPopupPlace;
        if (place == nullptr)
            return;
        if (auto* popup = Engine::Templates::Create<EventPopup>(EventPopup::Template, *place))
            popup->Init(eventItem);
    };
    return openers;
}

}  // namespace

Tarvic::UI::Chronicle::ChronicleScreen* MainScene::OpenChronicle(Engine::Scene& scene) {
    Engine::SceneObject* parent = Find(scene).ScreensParent;
    if (parent == nullptr)
        return nullptr;
    using Tarvic::UI::Chronicle::ChronicleScreen;
    auto* screen =
        Engine::Templates::Create<ChronicleScreen>(ChronicleScreen::ScreenTemplate, *parent);
    if (screen != nullptr)
        screen->Init();
    return screen;
}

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

    if (objects.gameManager != nullptr)
        views.storageNotice->Init(objects.gameManager->LoadOutcome());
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
                // Over the guide too: a click on the desktop's warning asked for it.
                Engine::SceneObject* place = Find(*home).AlertPlace;
                if (place == nullptr) {
                    Platform::Log::Error("alert pop-up: no place for it");
                    return;
                }
                if (auto* popup = Engine::Templates::Create<MainScreen::PopulationAlertPopup>(
                        MainScreen::PopulationAlertPopup::Template, *place))
                    popup->Init(alert);
            };
    }
    if (auto* warnings = objects.finishWarnings) {
        // A click on a warning of something that finished: its screen, on it.
        warnings->OpenRecord = [home](const FinishWarning& warning) {
            MainScreen::RunningTasks::Open(*home, warning);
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
    if (auto* reporter = objects.awayReporter) {
        reporter->ShowReport = [home](const Core::AwayReport& report) {
            const Views shown = Find(*home);
            if (shown.PopupCanvas == nullptr)
                return false;
            // After the guide, and never on top of an alert or an event: the
            // player reads those first.
            if (home->Screens().HasPopup())
                return false;
            if (auto* popup = Engine::Templates::Create<AwayReportPopup>(AwayReportPopup::Template,
                                                                         *shown.PopupCanvas))
                popup->Init(report, ReportOpeners(home));
            // A report that cannot be built is not tried again every frame.
            return true;
        };
    }
    if (Engine::SceneObject* chronicle = canvas->FindChild("ChronicleButton")) {
        if (auto* button = chronicle->GetComponent<Engine::Button>())
            button->SetOnTap([home] { OpenChronicle(*home); });
        // A picture alone: a screen reader says what it opens.
        chronicle->AddComponent<Memdra::Localization::LocalizedText>(
            "chronicle_title", true, Memdra::Localization::LocalizedText::Target::spokenName);
    }
    if (Engine::SceneObject* notice = canvas->FindChild("ChronicleNotice")) {
        auto& view = notice->AddComponent<ChronicleNotice>();
        view.openChronicle = [home] { OpenChronicle(*home); };
        view.showEnding = [home, objects] {
            const Views shown = Find(*home);
            if (shown.PopupCanvas == nullptr || home->Screens().HasPopup())
                return false;
            if (auto* popup = Engine::Templates::Create<EndingPopup>(EndingPopup::Template,
                                                                     *shown.PopupCanvas)) {
                popup->currentGame = [objects] { return Core::NewTribe::RunningGame(objects); };
                popup->Init();
            }
            return true;
        };
    }
    if (Engine::SceneObject* gear = canvas->FindChild("SettingsButton")) {
        if (auto* settings = gear->GetComponent<SettingsButton>()) {
            settings->pointsProcessor = objects.pointsProcessor;
            settings->populationManager = objects.populationManager;
            // The outcome of an import that launched this game.
            if (auto notice = SettingsPopup::TakeNotice()) {
                if (auto* popup = settings->OpenPopup())
                    popup->ShowMessage(*notice);
            }
        }
    }
    return views;
}

// For callers that do not need the views; they can get them later with Find.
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
    views.AlertPlace = canvas->FindChild("AlertPlace");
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
    component("GoalLine", views.goalLine);
    component("Tutorial", views.tutorial);
    views.Fps = canvas->FindChild("Fps");
    component("StorageNotice", views.storageNotice);
    component("FinishSpeech", views.finishSpeech);
    return views;
}

// Does nothing when there is no main screen or no counter on it.
void MainScene::ShowFps(Engine::Scene& scene, bool show) {
    if (Engine::SceneObject* fps = Find(scene).Fps)
        fps->SetActive(show);
}

}  // namespace Tarvic::Scripts::UI
