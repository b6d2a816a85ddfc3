#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "platform/DateTime.h"
#include "platform/backends/NotificationService.h"
#include "services/PopulationAlert.h"

namespace Tarvic {

// The warnings the player switches on and off, each on its own: the
// population alert (growth about to stop), and what finishes: a research, a
// construction or upgrade, a trip back with its loot.
enum class WarningKind { population, research, construction, trip };

// A warning of something that finishes, and the record it names: the
// payload of its notification, and the screen a click on it opens.
struct FinishWarning {
    enum class Kind { research, construction, upgrade, trip };
    Kind kind = Kind::research;
    // The record's label name (a technology, a building, an activity).
    std::string record;
    // An upgrade's level; 0 for the others.
    int level = 0;

    // Which switch it answers to.
    WarningKind Switch() const;
    // {"type":"research","record":"fire"}, an upgrade with its "level".
    std::string Payload() const;
    // The warning a payload names; nullopt for any other payload.
    static std::optional<FinishWarning> FromPayload(std::string_view payload);
    static const char* KindName(Kind kind);
    bool operator==(const FinishWarning&) const = default;
};

// Schedules the population alert and the finish warnings as local
// notifications, withdraws them, and opens the alert pop-up (or, for a
// finish warning, the screen of its record) when the game is launched from
// one or one is clicked while it runs.
class PushNotificationManager : public Engine::Component {
public:
    using PopulationAlertType = Core::PopulationAlertType;

    // What a payload carries: the alert type's name.
    struct NotificationInfo {
        std::string data;
    };

    static constexpr const char* PopulationAlertChannelId = "population_alert";

    static PushNotificationManager* instance;

    // An alert the player opened from a notification (at launch or while the
    // game runs), handed to whoever shows alerts: the population manager
    // subscribes when it is created.
    static Engine::Event<PopulationAlertType> AlertReceived;
    // A finish warning the player clicked (at launch or while the game runs),
    // for whoever opens screens: the main scene subscribes.
    static Engine::Event<FinishWarning> WarningOpened;

    // The player's switch, kept under the settings key below (on when the
    // key is absent). Off, nothing is scheduled, so no waiter shows anything.
    static constexpr const char* NotificationsEnabledKey = "notifications_enabled";
    static bool NotificationsEnabled();
    // Stores the switch at once; switching off withdraws what is scheduled.
    static void SetNotificationsEnabled(bool enabled);

    // Every kind's switch: the population alert's is the one above (on by
    // default), the others are off until the player turns them on.
    static const char* WarningKey(WarningKind kind);
    static bool WarningEnabled(WarningKind kind);
    // Stores it at once; off withdraws what is scheduled of that kind.
    static void SetWarningEnabled(WarningKind kind, bool enabled);
    static constexpr WarningKind WarningKinds[] = {WarningKind::population, WarningKind::research,
                                                   WarningKind::construction, WarningKind::trip};

    // Schedules one alert for the local time `time` (nothing while switched off).
    void SendPoulationAlertNotification(PopulationAlertType type, Platform::DateTime time);
    // Withdraws the population alerts that have not fired yet; the finish
    // warnings follow their records, not the population.
    void ClearNotifications();

    // A finish warning on the schedule.
    struct ScheduledWarning {
        int id = 0;
        FinishWarning warning;
        Platform::DateTime time;
        std::string title;
        std::string text;
    };
    // Schedules a finish warning worded by the caller; its id, or nullopt
    // while its kind is switched off.
    std::optional<int> SendFinishWarning(const FinishWarning& warning, Platform::DateTime time,
                                         const std::string& title, const std::string& text);
    void CancelFinishWarnings(const std::vector<int>& ids);
    std::vector<ScheduledWarning> ScheduledFinishWarnings() const;
    // The finish warnings that fell due while the game was closed.
    std::vector<FinishWarning> FinishWarningsFiredWhileClosed() const;

    const std::string& ChannelId() const { return channelId; }
    // {"type":"<alert name>"}, without spaces.
    static std::string AlertPayload(PopulationAlertType type);
    // The channel every alert travels on.
    static Platform::NotificationChannel PopulationAlertChannel();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnQuit() override;
    void OnDestroy() override;

private:
    int SendNotifications(const std::string& title, const std::string& text,
                          Platform::DateTime time, const std::string& payload);
    void RegisterChannel();
    void NotificationsOnStart();
    void ReceivedNotificationHandler(const Platform::ReceivedNotification& notification);
    void ProcessNotificationInApp(const Platform::ReceivedNotification& notification);
    void ProcessFinishWarning(const Platform::ReceivedNotification& notification,
                              const FinishWarning& warning);

    std::string channelId = PopulationAlertChannelId;
    bool isDuplicate = false;
    std::shared_ptr<Platform::NotificationService> service;
    std::optional<Platform::NotificationService::HandlerToken> receivedHandler;
};

}  // namespace Tarvic
