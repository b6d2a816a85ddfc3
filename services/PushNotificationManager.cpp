#include "services/PushNotificationManager.h"

#include <nlohmann/json.hpp>

#include "engine/SceneObject.h"
#include "engine/Singleton.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Services.h"
#include "services/AnalyticsReporter.h"
#include "services/LocalizationManager.h"

namespace Tarvic {

using Memdra::Analytics::AnalyticsReporter;
using Memdra::Localization::LocalizationManager;

PushNotificationManager* PushNotificationManager::instance = nullptr;

namespace {
[[maybe_unused]] const bool instanceRegistered = Tarvic::Platform::ProcessState::RegisterSlot(
    "PushNotificationManager::instance", PushNotificationManager::instance);
}  // namespace
Engine::Event<Core::PopulationAlertType> PushNotificationManager::AlertReceived;

namespace {
[[maybe_unused]] const bool eventsRegistered = Tarvic::Platform::ProcessState::RegisterEvent(
    "PushNotificationManager::AlertReceived", PushNotificationManager::AlertReceived);
}  // namespace

namespace {

std::string Localized(const std::string& key) {
    if (LocalizationManager::instance == nullptr) {
        Platform::Log::Error("notifications: no localization manager for " + key);
        return "--";
    }
    return LocalizationManager::instance->GetLocalizedValue(key, true);
}

// One string member, no spaces: {"type":"growingToStable"}.
std::string PayloadFor(const std::string& label) {
    return "{\"type\":\"" + label + "\"}";
}

}  // namespace

std::string PushNotificationManager::AlertPayload(PopulationAlertType type) {
    return PayloadFor(Core::AlertTypeName(type));
}

Platform::NotificationChannel PushNotificationManager::PopulationAlertChannel() {
    Platform::NotificationChannel channel;
    channel.id = PopulationAlertChannelId;
    channel.name = "Population alert channel";
    channel.description = "Population alert notification";
    channel.importance = Platform::NotificationImportance::low;
    channel.canBypassDoNotDisturb = false;
    channel.canShowBadge = false;
    channel.enableLights = false;
    channel.enableVibration = false;
    channel.lockScreenVisibility = Platform::LockScreenVisibility::privately;
    return channel;
}

bool PushNotificationManager::NotificationsEnabled() {
    return Platform::Services::GetSettings().GetInt(NotificationsEnabledKey, 1) != 0;
}

void PushNotificationManager::SetNotificationsEnabled(bool enabled) {
    auto& settings = Platform::Services::GetSettings();
    settings.SetInt(NotificationsEnabledKey, enabled ? 1 : 0);
    settings.Save();
    Platform::Log::Info(std::string("notifications switched ") + (enabled ? "on" : "off"));
    if (!enabled)
        Platform::Services::GetNotifications()->CancelAllScheduled();
}

void PushNotificationManager::OnCreate() {
    if (!Engine::ClaimInstance(instance, *this)) {
        isDuplicate = true;
        return;
    }
    Owner().KeepAcrossSceneLoads();
    service = Platform::Services::GetNotifications();
}

void PushNotificationManager::OnFirstFrame() {
    if (isDuplicate)
        return;
    if (!NotificationsEnabled())
        ClearNotifications();
    NotificationsOnStart();
}

void PushNotificationManager::OnFrame() {
    if (isDuplicate)
        return;
    // The service delivers what fell due on the main thread, from here.
    service->Poll(Platform::Now());
}

void PushNotificationManager::OnQuit() {
    if (!isDuplicate && service)
        service->OnAppQuit();
}

void PushNotificationManager::OnDestroy() {
    if (service && receivedHandler)
        service->RemoveReceivedHandler(*receivedHandler);
    receivedHandler.reset();
    Engine::ReleaseInstance(instance, *this);
}

void PushNotificationManager::SendPoulationAlertNotification(PopulationAlertType type,
                                                             Platform::DateTime time) {
    if (!NotificationsEnabled())
        return;
    const std::string label = Core::AlertTypeName(type);
    const std::string title = Localized("push_notification_population_alert_" + label + "_title");
    const std::string text = Localized("push_notification_population_alert_" + label + "_text");
    SendNotifications(title, text, time, label);
}

void PushNotificationManager::ClearNotifications() {
    if (service)
        service->CancelAllScheduled();
}

void PushNotificationManager::SendNotifications(const std::string& title, const std::string& text,
                                                Platform::DateTime time, const std::string& label) {
    if (!service)
        return;
    RegisterChannel();
    Platform::Notification notification;
    notification.title = title;
    notification.text = text;
    notification.fireTime = time;
    notification.autoCancel = true;
    notification.intentData = PayloadFor(label);
    const int id = service->ScheduleNotification(notification, channelId);
    Platform::Log::Info("notification population notification sent: " + std::to_string(id));
    AnalyticsReporter::LogEvent("notification_sent");
    AnalyticsReporter::LogEvent("notification_sent_pops_alert_" + label);
}

void PushNotificationManager::RegisterChannel() {
    Platform::NotificationChannel channel = PopulationAlertChannel();
    channel.id = channelId;
    service->RegisterChannel(channel);
}

void PushNotificationManager::NotificationsOnStart() {
    if (auto launchedFrom = service->LastLaunchIntent())
        ProcessNotificationInApp(*launchedFrom);
    receivedHandler =
        service->AddReceivedHandler([this](const Platform::ReceivedNotification& received) {
            ReceivedNotificationHandler(received);
        });
}

void PushNotificationManager::ReceivedNotificationHandler(
    const Platform::ReceivedNotification& notification) {
    ProcessNotificationInApp(notification);
}

void PushNotificationManager::ProcessNotificationInApp(
    const Platform::ReceivedNotification& notification) {
    const std::string& payload = notification.notification.intentData;
    // Only this manager writes payloads, but the file they come back from is
    // on disk: anything that is not an alert is dropped here.
    const nlohmann::json json = nlohmann::json::parse(payload, nullptr, false);
    const auto type = json.is_object() ? json.find("type") : json.end();
    if (!json.is_object() || type == json.end() || !type->is_string()) {
        Platform::Log::Error("notification " + std::to_string(notification.id) +
                             " ignored: payload is not an alert: " + payload);
        return;
    }
    const NotificationInfo info{type->get<std::string>()};
    const auto alert = Core::AlertTypeByName(info.data);
    if (!alert) {
        Platform::Log::Error("notification " + std::to_string(notification.id) +
                             " ignored: unknown alert type: " + info.data);
        return;
    }
    if (AlertReceived.HasSubscribers())
        AlertReceived.Raise(this, *alert);
    else
        Platform::Log::Error("notification: no population manager to show the alert " + info.data);
    AnalyticsReporter::LogEvent("notification_opened");
    AnalyticsReporter::LogEvent("notification_opened_pops_alert_" + info.data);
}

}  // namespace Tarvic
