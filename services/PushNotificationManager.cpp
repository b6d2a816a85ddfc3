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
Engine::Event<FinishWarning> PushNotificationManager::WarningOpened;

namespace {
[[maybe_unused]] const bool eventsRegistered = Tarvic::Platform::ProcessState::RegisterEvent(
    "PushNotificationManager::AlertReceived", PushNotificationManager::AlertReceived);
[[maybe_unused]] const bool warningEventsRegistered = Tarvic::Platform::ProcessState::RegisterEvent(
    "PushNotificationManager::WarningOpened", PushNotificationManager::WarningOpened);
}  // namespace

namespace {

std::string Localized(const std::string& key) {
    if (LocalizationManager::instance == nullptr) {
        Platform::Log::Error("notifications: no localization manager for " + key);
        return "--";
    }
    // true keeps the text as written; the lookup would otherwise return it in capitals.
    return LocalizationManager::instance->GetLocalizedValue(key, true);
}

// One string member, no spaces: {"type":"growingToStable"}.
std::string PayloadFor(const std::string& label) {
    // The label is inserted without JSON escaping, so it must hold no quotes or backslashes. Alert
    // names are plain letters.
    return "{\"type\":\"" + label + "\"}";
}

constexpr FinishWarning::Kind FinishKinds[] = {
    FinishWarning::Kind::research, FinishWarning::Kind::construction, FinishWarning::Kind::upgrade,
    FinishWarning::Kind::trip};

// What is not a finish warning is the population's: its alerts, and
// whatever an older game left on the schedule.
bool OfKind(const Platform::ReceivedNotification& entry, WarningKind kind) {
    const std::string& payload = entry.notification.intentData;
    // Only a payload that names a record can be a finish warning: the
    // population alert's are told apart without reading them.
    if (payload.find("\"record\"") == std::string::npos)
        return kind == WarningKind::population;
    const auto warning = FinishWarning::FromPayload(payload);
    return warning ? warning->Switch() == kind : kind == WarningKind::population;
}

void CancelKind(Platform::NotificationService& service, WarningKind kind) {
    service.CancelScheduledWhere(
        [kind](const Platform::ReceivedNotification& entry) { return OfKind(entry, kind); });
}

}  // namespace

const char* FinishWarning::KindName(Kind kind) {
    switch (kind) {
        case Kind::research:
            return "research";
        case Kind::construction:
            return "construction";
        case Kind::upgrade:
            return "upgrade";
        case Kind::trip:
            return "trip";
    }
    return "research";
}

WarningKind FinishWarning::Switch() const {
    switch (kind) {
        case Kind::research:
            return WarningKind::research;
        case Kind::construction:
        case Kind::upgrade:
            return WarningKind::construction;
        case Kind::trip:
            return WarningKind::trip;
    }
    return WarningKind::research;
}

std::string FinishWarning::Payload() const {
    nlohmann::ordered_json json{{"type", KindName(kind)}, {"record", record}};
    if (kind == Kind::upgrade)
        json["level"] = level;
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<FinishWarning> FinishWarning::FromPayload(std::string_view payload) {
    const nlohmann::json json = nlohmann::json::parse(payload, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    const auto type = json.find("type");
    const auto record = json.find("record");
    if (type == json.end() || !type->is_string() || record == json.end() || !record->is_string() ||
        record->get<std::string>().empty())
        return std::nullopt;
    for (const Kind kind : FinishKinds) {
        if (type->get<std::string>() != KindName(kind))
            continue;
        FinishWarning warning{kind, record->get<std::string>(), 0};
        if (kind == Kind::upgrade) {
            const auto level = json.find("level");
            if (level == json.end() || !level->is_number_integer())
                return std::nullopt;
            const auto value = level->get<std::int64_t>();
            if (value < 1 || value > 1000)
                return std::nullopt;
            warning.level = static_cast<int>(value);
        }
        return warning;
    }
    return std::nullopt;
}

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
    SetWarningEnabled(WarningKind::population, enabled);
}

const char* PushNotificationManager::WarningKey(WarningKind kind) {
    switch (kind) {
        case WarningKind::population:
            return NotificationsEnabledKey;
        case WarningKind::research:
            return "notifications_research_enabled";
        case WarningKind::construction:
            return "notifications_construction_enabled";
        case WarningKind::trip:
            return "notifications_trip_enabled";
    }
    return NotificationsEnabledKey;
}

bool PushNotificationManager::WarningEnabled(WarningKind kind) {
    const int fallback = kind == WarningKind::population ? 1 : 0;
    return Platform::Services::GetSettings().GetInt(WarningKey(kind), fallback) != 0;
}

void PushNotificationManager::SetWarningEnabled(WarningKind kind, bool enabled) {
    auto& settings = Platform::Services::GetSettings();
    settings.SetInt(WarningKey(kind), enabled ? 1 : 0);
    settings.Save();
    Platform::Log::Info(
        std::string(kind == WarningKind::population ? "notifications" : WarningKey(kind)) +
        " switched " + (enabled ? "on" : "off"));
    if (!enabled) {
        if (const auto service = Platform::Services::GetNotifications())
            CancelKind(*service, kind);
    }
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
    // Covers notifications still scheduled from an earlier run while the stored switch is off.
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
    // The handler captures this, so it has to leave the service before the object goes. A
    // duplicate has no handler to remove.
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
    const int id = SendNotifications(title, text, time, PayloadFor(label));
    if (id == 0)
        return;
    Platform::Log::Info("notification population notification sent: " + std::to_string(id));
    AnalyticsReporter::LogEvent("notification_sent");
    AnalyticsReporter::LogEvent("notification_sent_pops_alert_" + label);
}

void PushNotificationManager::ClearNotifications() {
    if (service)
        CancelKind(*service, WarningKind::population);
}

std::optional<int> PushNotificationManager::SendFinishWarning(const FinishWarning& warning,
                                                              Platform::DateTime time,
                                                              const std::string& title,
                                                              const std::string& text) {
    if (!WarningEnabled(warning.Switch()))
        return std::nullopt;
    const int id = SendNotifications(title, text, time, warning.Payload());
    if (id == 0)
        return std::nullopt;
    Platform::Log::Info("notification " + std::to_string(id) + " sent: " + warning.Payload() +
                        " at " + time.ToString());
    AnalyticsReporter::LogEvent("notification_sent");
    AnalyticsReporter::LogEvent(std::string("notification_sent_finished_") +
                                FinishWarning::KindName(warning.kind));
    return id;
}

void PushNotificationManager::CancelFinishWarnings(const std::vector<int>& ids) {
    if (service && !ids.empty())
        service->CancelScheduled(ids);
}

std::vector<PushNotificationManager::ScheduledWarning>
PushNotificationManager::ScheduledFinishWarnings() const {
    std::vector<ScheduledWarning> warnings;
    if (!service)
        return warnings;
    for (const auto& entry : service->ScheduledNotifications()) {
        if (auto warning = FinishWarning::FromPayload(entry.notification.intentData))
            warnings.push_back({entry.id, std::move(*warning), entry.notification.fireTime,
                                entry.notification.title, entry.notification.text});
    }
    return warnings;
}

std::vector<FinishWarning> PushNotificationManager::FinishWarningsFiredWhileClosed() const {
    std::vector<FinishWarning> warnings;
    if (!service)
        return warnings;
    for (const auto& entry : service->FiredWhileClosedNotifications()) {
        if (auto warning = FinishWarning::FromPayload(entry.notification.intentData))
            warnings.push_back(std::move(*warning));
    }
    return warnings;
}

int PushNotificationManager::SendNotifications(const std::string& title, const std::string& text,
                                               Platform::DateTime time,
                                               const std::string& payload) {
    if (!service)
        return 0;
    RegisterChannel();
    Platform::Notification notification;
    notification.title = title;
    notification.text = text;
    notification.fireTime = time;
    notification.autoCancel = true;
    notification.intentData = payload;
    notification.action = Localized("push_notification_action_open");
    return service->ScheduleNotification(notification, channelId);
}

void PushNotificationManager::RegisterChannel() {
    Platform::NotificationChannel channel = PopulationAlertChannel();
    // The member id replaces the default one, so the registered channel is the same one that
    // ScheduleNotification is given.
    channel.id = channelId;
    service->RegisterChannel(channel);
}

void PushNotificationManager::NotificationsOnStart() {
    // The notification that started the game is handled first, apart from those that arrive later
    // through the handler. This runs on the first frame, when subscribers that register on their
    // creation can already be in place.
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
    if (const auto warning = FinishWarning::FromPayload(payload)) {
        ProcessFinishWarning(notification, *warning);
        return;
    }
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

void PushNotificationManager::ProcessFinishWarning(
    const Platform::ReceivedNotification& notification, const FinishWarning& warning) {
    if (!notification.clicked) {
        // Due while the game runs: the game shows the finish itself (the
        // badge, the card), so the warning only leaves the schedule.
        Platform::Log::Info("notification " + std::to_string(notification.id) +
                            " fell due while the game runs: " + warning.Payload());
        return;
    }
    Platform::Log::Info("notification " + std::to_string(notification.id) +
                        " opened: " + warning.Payload());
    if (WarningOpened.HasSubscribers())
        WarningOpened.Raise(this, warning);
    else
        Platform::Log::Error("notification: no screen to open for " + warning.Payload());
    AnalyticsReporter::LogEvent("notification_opened");
    AnalyticsReporter::LogEvent(std::string("notification_opened_finished_") +
                                FinishWarning::KindName(warning.kind));
}

}  // namespace Tarvic
