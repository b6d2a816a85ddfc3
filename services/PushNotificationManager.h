#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "platform/DateTime.h"
#include "platform/backends/NotificationService.h"
#include "services/PopulationAlert.h"

namespace Tarvic {

// Schedules the population alert as a local notification, withdraws it, and
// opens the alert pop-up when the game is launched from one or one arrives
// while it runs.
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

    // The player's switch, kept under the settings key below (on when the
    // key is absent). Off, nothing is scheduled, so no waiter shows anything.
    static constexpr const char* NotificationsEnabledKey = "notifications_enabled";
    static bool NotificationsEnabled();
    // Stores the switch at once; switching off withdraws what is scheduled.
    static void SetNotificationsEnabled(bool enabled);

    // Schedules one alert for the local time `time` (nothing while switched off).
    void SendPoulationAlertNotification(PopulationAlertType type, Platform::DateTime time);
    // Withdraws every notification that has not fired yet.
    void ClearNotifications();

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
    void SendNotifications(const std::string& title, const std::string& text,
                           Platform::DateTime time, const std::string& label);
    void RegisterChannel();
    void NotificationsOnStart();
    void ReceivedNotificationHandler(const Platform::ReceivedNotification& notification);
    void ProcessNotificationInApp(const Platform::ReceivedNotification& notification);

    std::string channelId = PopulationAlertChannelId;
    bool isDuplicate = false;
    std::shared_ptr<Platform::NotificationService> service;
    std::optional<Platform::NotificationService::HandlerToken> receivedHandler;
};

}  // namespace Tarvic
