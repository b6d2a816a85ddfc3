#include "services/PushNotificationManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/PopulationManager.h"
#include "engine/Scene.h"
#include "platform/Assets.h"
#include "platform/Services.h"
#include "platform/backends/AnalyticsBackend.h"
#include "platform/backends/LocalNotificationService.h"
#include "services/AnalyticsReporter.h"
#include "services/LocalizationManager.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

using Core::PopulationManager;
using Memdra::Analytics::AnalyticsReporter;
using Memdra::Localization::LocalizationManager;
using Platform::AnalyticsBackend;
using Platform::LocalNotificationService;
using Platform::Notification;
using Platform::ReceivedNotification;
using Platform::TimeSpan;
using AlertType = PopulationManager::PopulationAlertType;

// A scene with the localization manager, a population manager that records
// the pop-ups it is asked for (its object stays inactive: no model needed),
// and the notification manager over a local service in the data directory.
class PushNotificationManagerTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        ResetStatics();
        service = std::make_shared<LocalNotificationService>(DataDir(), Clock().Now());
        Platform::Services::SetNotifications(service);
        AnalyticsReporter::InitAnalytics();
        AnalyticsReporter::WaitForInitialization();
        ASSERT_TRUE(AnalyticsReporter::IsReady());
    }

    void TearDown() override {
        scene.reset();
        Platform::Services::SetNotifications(nullptr);
        ResetStatics();
        TestEnvironment::TearDown();
    }

    // Runs at both ends of a test, so neither an instance pointer nor a recorded event of one test
    // is seen by the next.
    static void ResetStatics() {
        LocalizationManager::instance = nullptr;
        LocalizationManager::UpdateLocale.Clear();
        PopulationManager::instance = nullptr;
        PushNotificationManager::instance = nullptr;
        AnalyticsReporter::Reset();
        AnalyticsBackend::Reset();
    }

    void CreateScene() {
        scene = std::make_unique<Engine::Scene>();
        scene->CreateObject("Localization").AddComponent<LocalizationManager>();
        Engine::SceneObject& populationObject = scene->CreateObject("Population");
        // Set before the component is added, so the population manager is at no moment on an
        // active object.
        populationObject.SetActive(false);
        auto& population = populationObject.AddComponent<PopulationManager>();
        // The callback captures the fixture. That holds because the fixture owns the scene and
        // resets it in TearDown.
        population.CreateAlertPopup = [this](AlertType alert) { alerts.push_back(alert); };
    }

    // Creates the manager and runs the first frame, as a launch does.
    PushNotificationManager& Launch() {
        // A scene that is already there is reused. To launch a second time, reset `scene` first,
        // or the new manager joins the old scene.
        if (!scene)
            CreateScene();
        // Each launch repoints `manager`; references returned by an earlier launch die with their
        // scene.
        manager = &scene->CreateObject("Notifications").AddComponent<PushNotificationManager>();
        scene->Step();
        return *manager;
    }

    // Names in the order they were recorded, so comparing the whole list also catches a repeated,
    // missing or misplaced event.
    static std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const auto& event : AnalyticsBackend::Events())
            names.push_back(event.name);
        return names;
    }

    // Goes through the live localization instance, so it may be called only after Launch.
    static std::string Text(const std::string& key) {
        return LocalizationManager::instance->GetLocalizedValue(key, true);
    }

    // A notification as the service would hand it over, for use as a launch intent. Title and text
    // are fillers: the tests using it vary the payload alone.
    static ReceivedNotification Alert(int id, const std::string& payload,
                                      Platform::DateTime fireTime = {}) {
        return ReceivedNotification{id, "population_alert",
                                    Notification{"title", "text", fireTime, true, payload}};
    }

    std::shared_ptr<LocalNotificationService> service;
    std::unique_ptr<Engine::Scene> scene;
    PushNotificationManager* manager = nullptr;
    std::vector<AlertType> alerts;
};

TEST_F(PushNotificationManagerTest, SchedulingWritesTheAlertWithItsTextsPayloadAndChannel) {
    PushNotificationManager& notifications = Launch();
    // The clock starts at 12:00, so 18:30 is six and a half hours ahead and the entry stays
    // pending through all the checks.
    const Platform::DateTime fireTime = Local(2026, 6, 15, 18, 30);
    notifications.SendPoulationAlertNotification(AlertType::growingToStable, fireTime);

    ASSERT_EQ(service->Scheduled().size(), 1u);
    const ReceivedNotification& entry = service->Scheduled()[0];
    const std::string title = Text("push_notification_population_alert_growingToStable_title");
    const std::string text = Text("push_notification_population_alert_growingToStable_text");
    // "--" is what a lookup gives for a missing text. Without these two checks the comparisons
    // below would also pass with both sides missing.
    EXPECT_NE(title, "--");
    EXPECT_NE(text, "--");
    EXPECT_EQ(entry.notification.title, title);
    EXPECT_EQ(entry.notification.text, text);
    EXPECT_EQ(entry.notification.fireTime, fireTime);
    EXPECT_TRUE(entry.notification.autoCancel);
    EXPECT_EQ(entry.notification.intentData, R"({"type":"growingToStable"})");
    EXPECT_EQ(entry.channel, "population_alert");

    const auto channel = service->Channel("population_alert");
    ASSERT_TRUE(channel.has_value());
    EXPECT_EQ(channel->name, "Population alert channel");
    EXPECT_EQ(channel->description, "Population alert notification");
    EXPECT_EQ(channel->importance, Platform::NotificationImportance::low);
    EXPECT_EQ(channel->lockScreenVisibility, Platform::LockScreenVisibility::privately);
    // The or is false only when all four flags are off.
    EXPECT_FALSE(channel->canBypassDoNotDisturb || channel->canShowBadge || channel->enableLights ||
                 channel->enableVibration);

    EXPECT_TRUE(LogLines().Contains("notification population notification sent: " +
                                    std::to_string(entry.id)));
    // One sending reports two events: a general one, then one ending in the alert type's name.
    EXPECT_EQ(EventNames(),
              (std::vector<std::string>{"notification_sent",
                                        "notification_sent_pops_alert_growingToStable"}));
    EXPECT_TRUE(alerts.empty());

    // The schedule is on disk: a relaunch before 18:30 still has it.
    LocalNotificationService relaunched(DataDir(), Clock().Now());
    // A second service on the same directory has only the file to go by, so finding the entry
    // proves that it was written.
    ASSERT_EQ(relaunched.Scheduled().size(), 1u);
    EXPECT_EQ(relaunched.Scheduled()[0].notification.intentData, R"({"type":"growingToStable"})");
    EXPECT_EQ(relaunched.Scheduled()[0].notification.fireTime, fireTime);
}

TEST_F(PushNotificationManagerTest, EveryAlertTypeHasItsOwnTextsAndPayload) {
    PushNotificationManager& notifications = Launch();
    // Walks the enum by value from 0, which relies on populationLimit being the last value and on
    // there being no gaps. A type added after it would not be covered.
    for (int value = 0; value <= static_cast<int>(AlertType::populationLimit); ++value) {
        const auto type = static_cast<AlertType>(value);
        const std::string name = PopulationManager::AlertTypeName(type);
        // Withdraws the previous round's alert, so the single entry at index 0 belongs to this
        // type.
        notifications.ClearNotifications();
        notifications.SendPoulationAlertNotification(type, Clock().Now().AddMinutes(10));
        ASSERT_EQ(service->Scheduled().size(), 1u) << name;
        const auto& entry = service->Scheduled()[0].notification;
        EXPECT_EQ(entry.intentData, "{\"type\":\"" + name + "\"}");
        EXPECT_NE(entry.title, "--") << name;
        EXPECT_NE(entry.text, "--") << name;
        EXPECT_EQ(entry.title, Text("push_notification_population_alert_" + name + "_title"));
    }
}

TEST_F(PushNotificationManagerTest, MissingTextsGiveTheMissingTextAndTheAlertIsStillScheduled) {
    const auto emptyRoot = DataDir() / "assets";
    // The replacement assets must be in place before Launch, which creates the localization
    // manager.
    std::filesystem::create_directories(emptyRoot / "Localization");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // assets are pointed at it. With no items in it, every key is missing.
    std::ofstream(emptyRoot / "Localization" / "en_us.json") << R"({"items":[]})";
    Platform::Services::SetAssets(
        std::make_shared<Platform::Assets>(std::vector<std::filesystem::path>{emptyRoot}));
    PushNotificationManager& notifications = Launch();

    notifications.SendPoulationAlertNotification(AlertType::growingToStable,
                                                 Clock().Now().AddMinutes(30));
    ASSERT_EQ(service->Scheduled().size(), 1u);
    EXPECT_EQ(service->Scheduled()[0].notification.title, "--");
    EXPECT_EQ(service->Scheduled()[0].notification.text, "--");
    // Both sending events are still reported; missing texts change only what is displayed.
    EXPECT_EQ(EventNames().size(), 2u);
}

TEST_F(PushNotificationManagerTest, ClearingWithNothingScheduledCostsNoWrite) {
    PushNotificationManager& notifications = Launch();
    // A hundred clears in a row stand for a caller that clears every frame: none may save, and the
    // file is not even created.
    for (int frame = 0; frame < 100; ++frame)
        notifications.ClearNotifications();
    EXPECT_EQ(service->SaveCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(DataDir() / LocalNotificationService::FileName));

    notifications.SendPoulationAlertNotification(AlertType::growingToStable,
                                                 Clock().Now().AddMinutes(120));
    notifications.SendPoulationAlertNotification(AlertType::growingToStable,
                                                 Clock().Now().AddMinutes(180));
    // Each scheduling saves once, which makes 2. The first clear then saves the emptied schedule,
    // making 3, and the second finds nothing to remove and leaves it at 3.
    EXPECT_EQ(service->SaveCount(), 2u);
    notifications.ClearNotifications();
    notifications.ClearNotifications();
    EXPECT_EQ(service->SaveCount(), 3u);
    EXPECT_TRUE(service->Scheduled().empty());
    // Read back from disk by a new service, to show that the clearing was saved and not just done
    // in memory.
    EXPECT_TRUE(LocalNotificationService(DataDir(), Clock().Now()).Scheduled().empty());
}

TEST_F(PushNotificationManagerTest, LaunchFromTheAlertShowsItsPopupAndReportsTheOpening) {
    // Set before Launch, because the manager handles the intent during the launch and its first
    // frame.
    service->SetLaunchIntent(Alert(7, R"({"type":"growingToStable"})"));
    Launch();

    EXPECT_EQ(alerts, std::vector<AlertType>{AlertType::growingToStable});
    EXPECT_EQ(EventNames(),
              (std::vector<std::string>{"notification_opened",
                                        "notification_opened_pops_alert_growingToStable"}));

    // The intent was used up by the first frame; another frame must not open the pop-up again.
    scene->Step();
    EXPECT_EQ(alerts.size(), 1u) << "a launch is handled once";
}

TEST_F(PushNotificationManagerTest, LaunchWithoutANotificationShowsAndLogsNothing) {
    Launch();
    scene->Step();
    EXPECT_TRUE(alerts.empty());
    // SetUp cleared the recorded events, so an empty list means that this launch reported none.
    EXPECT_TRUE(AnalyticsBackend::Events().empty());
}

TEST_F(PushNotificationManagerTest, AlertFallingDueWhileTheGameRunsOpensItsPopup) {
    PushNotificationManager& notifications = Launch();
    notifications.SendPoulationAlertNotification(AlertType::growingToStable,
                                                 Clock().Now().AddMinutes(5));
    // Five minutes are 300 seconds. At 299 the alert must still wait; one second later, exactly at
    // its fire time, it is due.
    Clock().Advance(TimeSpan::FromSeconds(299));
    scene->Step();
    EXPECT_TRUE(alerts.empty());

    Clock().Advance(TimeSpan::FromSeconds(1));
    scene->Step();
    EXPECT_EQ(alerts, std::vector<AlertType>{AlertType::growingToStable});
    EXPECT_EQ(EventNames(),
              (std::vector<std::string>{
                  "notification_sent", "notification_sent_pops_alert_growingToStable",
                  "notification_opened", "notification_opened_pops_alert_growingToStable"}));
    // Delivery takes the entry off the schedule, which is why the next step does not open a second
    // pop-up.
    EXPECT_TRUE(service->Scheduled().empty());
    scene->Step();
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(PushNotificationManagerTest, PayloadThatIsNoAlertIsIgnoredWithALogLine) {
    Launch();
    // Each payload fails in its own way: empty, a bare word, an unclosed object, a JSON string or
    // array instead of an object, a type that is a number or null, another key, a different letter
    // case, an unknown name, and a leading space. The name must match exactly; nothing is trimmed
    // or case-folded.
    const char* payloads[] = {
        "",
        "growingToStable",
        R"({"type":"growingToStable")",
        R"("growingToStable")",
        R"(["growingToStable"])",
        R"({"type":3})",
        R"({"type":null})",
        R"({"kind":"growing"})",
        R"({"type":"GrowingToStable"})",
        R"({"type":"starving"})",
        R"({"type":" growing"})",
    };
    for (const char* payload : payloads) {
        SCOPED_TRACE(payload);
        // Earlier rounds log the same word, so the log is emptied to tie the "ignored" line to
        // this payload.
        LogLines().Clear();
        // Scheduled on the service directly, since the manager builds its payloads from an alert
        // type. It also keeps the sending events out, so the event list has to stay empty.
        service->ScheduleNotification(
            Notification{"t", "x", Clock().Now().AddSeconds(30), true, payload},
            "population_alert");
        Clock().Advance(TimeSpan::FromSeconds(30));
        scene->Step();
        // Tells a delivered and ignored alert from one still waiting, for which the next two
        // checks would pass as well.
        EXPECT_TRUE(service->Scheduled().empty()) << "it was delivered";
        EXPECT_TRUE(alerts.empty());
        EXPECT_TRUE(AnalyticsBackend::Events().empty());
        bool logged = false;
        for (const auto& line : LogLines().Lines())
            logged = logged || line.text.find("ignored") != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

TEST_F(PushNotificationManagerTest, LaunchFromAPayloadThatIsNoAlertShowsNothing) {
    // The launch path has to filter payloads as delivery during play does: well-formed JSON with
    // an unknown type opens nothing.
    service->SetLaunchIntent(Alert(3, R"({"type":"feast"})"));
    Launch();
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(AnalyticsBackend::Events().empty());
}

TEST_F(PushNotificationManagerTest, SecondManagerDestroysItselfAndAlertsArriveOnce) {
    PushNotificationManager& first = Launch();
    Engine::SceneObject& secondObject = scene->CreateObject("Second");
    secondObject.AddComponent<PushNotificationManager>();
    EXPECT_EQ(PushNotificationManager::instance, &first);
    // Checked before the next step: the second manager marks its object destroyed as soon as it is
    // added.
    EXPECT_TRUE(secondObject.IsDestroyed());
    scene->Step();
    EXPECT_EQ(PushNotificationManager::instance, &first);

    first.SendPoulationAlertNotification(AlertType::growingToStable, Clock().Now().AddMinutes(3));
    Clock().Advance(TimeSpan::FromMinutes(3));
    scene->Step();
    // Had the second manager stayed subscribed, the one alert would have been recorded twice.
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(PushNotificationManagerTest, DestroyedManagerStopsListening) {
    PushNotificationManager& notifications = Launch();
    // The object survives scene loads, so the explicit Destroy below is what ends it.
    EXPECT_TRUE(notifications.Owner().IsKeptAcrossSceneLoads());
    notifications.Owner().Destroy();
    scene->Step();
    EXPECT_EQ(PushNotificationManager::instance, nullptr);

    // The fire time is the current time, so the entry is due at the first poll.
    service->ScheduleNotification(
        Notification{"t", "x", Clock().Now(), true, R"({"type":"growing"})"}, "population_alert");
    // Polls the service itself, so the delivery does not depend on anything in the scene still
    // doing it.
    service->Poll(Clock().Now());
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(AnalyticsBackend::Events().empty());
}

}  // namespace
}  // namespace Tarvic

namespace Tarvic {
namespace {

TEST_F(PushNotificationManagerTest, SwitchedOffNothingIsScheduledAndWhatWasIsWithdrawn) {
    EXPECT_TRUE(PushNotificationManager::NotificationsEnabled()) << "on unless switched off";
    PushNotificationManager& notifications = Launch();
    const Platform::DateTime fireTime = Clock().Now().AddMinutes(30);
    notifications.SendPoulationAlertNotification(AlertType::growingToStable, fireTime);
    ASSERT_EQ(service->Scheduled().size(), 1u);

    PushNotificationManager::SetNotificationsEnabled(false);
    EXPECT_TRUE(service->Scheduled().empty());
    AnalyticsBackend::Reset();
    notifications.SendPoulationAlertNotification(AlertType::growingToStable, fireTime);
    EXPECT_TRUE(service->Scheduled().empty());
    EXPECT_TRUE(EventNames().empty()) << "nothing sent, nothing reported";

    // Kept across a restart, and a stale schedule is dropped at the start.
    ReloadSettings();
    EXPECT_FALSE(PushNotificationManager::NotificationsEnabled());
    EXPECT_EQ(Settings().GetInt(PushNotificationManager::NotificationsEnabledKey, -1), 0);
    {
        LocalNotificationService before(DataDir(), Clock().Now());
        before.ScheduleNotification(Notification{"t", "x", fireTime, true, "{}"},
                                    "population_alert");
    }
    scene.reset();
    PushNotificationManager::instance = nullptr;
    service = std::make_shared<LocalNotificationService>(DataDir(), Clock().Now());
    Platform::Services::SetNotifications(service);
    Launch();
    EXPECT_TRUE(service->Scheduled().empty());

    PushNotificationManager::SetNotificationsEnabled(true);
    manager->SendPoulationAlertNotification(AlertType::growingToStable, fireTime);
    EXPECT_EQ(service->Scheduled().size(), 1u);
}

}  // namespace
}  // namespace Tarvic

namespace Tarvic {
namespace {

// A payload read back from the schedule file, which may have been edited:
// only a whole finish warning is one; anything else is left to the
// population alert's reading (and dropped there with a log line).
struct PayloadCase {
    const char* payload;
    std::optional<FinishWarning> warning;
};

class FinishWarningPayloadTest : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(FinishWarningPayloadTest, OnlyAWholeWarningIsOne) {
    const auto read = FinishWarning::FromPayload(GetParam().payload);
    ASSERT_EQ(read.has_value(), GetParam().warning.has_value()) << GetParam().payload;
    if (read) {
        EXPECT_EQ(*read, *GetParam().warning);
        EXPECT_EQ(read->Payload(), GetParam().payload) << "written back the same";
    }
}

using Kind = FinishWarning::Kind;
INSTANTIATE_TEST_SUITE_P(
    Payloads, FinishWarningPayloadTest,
    ::testing::Values(
        PayloadCase{R"({"type":"research","record":"fire"})",
                    FinishWarning{Kind::research, "fire"}},
        PayloadCase{R"({"type":"construction","record":"mill"})",
                    FinishWarning{Kind::construction, "mill"}},
        PayloadCase{R"({"type":"upgrade","record":"bonfire","level":3})",
                    FinishWarning{Kind::upgrade, "bonfire", 3}},
        PayloadCase{R"({"type":"trip","record":"hunting"})", FinishWarning{Kind::trip, "hunting"}},
        PayloadCase{R"({"type":"growingToStable"})", std::nullopt},
        PayloadCase{R"({"type":"research"})", std::nullopt},
        PayloadCase{R"({"type":"research","record":""})", std::nullopt},
        PayloadCase{R"({"type":"research","record":7})", std::nullopt},
        PayloadCase{R"({"type":"upgrade","record":"bonfire"})", std::nullopt},
        PayloadCase{R"({"type":"upgrade","record":"bonfire","level":0})", std::nullopt},
        PayloadCase{R"({"type":"upgrade","record":"bonfire","level":2.5})", std::nullopt},
        PayloadCase{R"({"type":"harvest","record":"fire"})", std::nullopt},
        PayloadCase{R"(["research","fire"])", std::nullopt}, PayloadCase{"not json", std::nullopt},
        PayloadCase{"", std::nullopt}));

}  // namespace
}  // namespace Tarvic
