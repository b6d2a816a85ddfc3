#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"

namespace Tarvic::Platform {

enum class NotificationImportance { none, low, normal, high };
enum class LockScreenVisibility { publicly, privately, secret };

// A channel the notifications travel on, with how they are presented.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::normal;
    bool canBypassDoNotDisturb = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::publicly;
    bool operator==(const NotificationChannel&) const = default;
};

// What is scheduled. `intentData` is handed back untouched when the
// notification is opened or received.
struct Notification {
    std::string title;
    std::string text;
    DateTime fireTime;  // local
    bool autoCancel = false;
    std::string intentData;
    // The label of the click that opens the game, worded when scheduled (the
    // waiter that shows it has no texts of its own); empty: the waiter's own.
    std::string action = {};
};

// A notification as the service hands it back.
struct ReceivedNotification {
    int id = 0;
    std::string channel;
    Notification notification;
    // The player clicked it (on the desktop); otherwise it fell due while
    // the game ran. A launch intent is always a click.
    bool clicked = false;
};

// The device's local notifications, as far as the game uses them. Callbacks
// come on the main thread.
class NotificationService {
public:
    using ReceivedHandler = std::function<void(const ReceivedNotification&)>;
    using HandlerToken = std::uint64_t;

    virtual ~NotificationService() = default;

    // Registering a channel again replaces its settings; harmless.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual int ScheduleNotification(const Notification& notification,
                                     std::string_view channelId) = 0;
    // Withdraws every notification that has not fired yet.
    virtual void CancelAllScheduled() = 0;
    // Withdraws these if they have not fired yet; unknown ids are harmless.
    virtual void CancelScheduled(const std::vector<int>& ids) = 0;
    // Withdraws what has not fired yet and `which` picks, with one write;
    // the population manager asks on every frame near its moment.
    virtual void CancelScheduledWhere(
        const std::function<bool(const ReceivedNotification&)>& which) {
        std::vector<int> ids;
        for (const auto& entry : ScheduledNotifications()) {
            if (which(entry))
                ids.push_back(entry.id);
        }
        if (!ids.empty())
            CancelScheduled(ids);
    }
    // What has not fired yet, in the order it was scheduled.
    virtual std::vector<ReceivedNotification> ScheduledNotifications() const = 0;
    // What fell due while the game was closed (shown by the desktop, or not).
    virtual std::vector<ReceivedNotification> FiredWhileClosedNotifications() const { return {}; }
    // The notification the player opened to launch the game, if any.
    virtual std::optional<ReceivedNotification> LastLaunchIntent() const = 0;
    // The handler hears every notification that fires while the game runs.
    virtual HandlerToken AddReceivedHandler(ReceivedHandler handler) = 0;
    virtual void RemoveReceivedHandler(HandlerToken token) = 0;
    // The service's main-thread dispatch: delivers what is due at `now`.
    virtual void Poll(DateTime now) = 0;
    // The game is quitting: what it scheduled is now the desktop's to show.
    virtual void OnAppQuit() {}

    // The service the game talks to is Services::GetNotifications().

    // A click on one of the game's notifications on the desktop, handed to
    // this running game: the front end that shows the game brings it to the
    // front (with the desktop's activation token, where it gave one).
    using ClickedHandler = std::function<void(const std::string& activationToken)>;
    static void SetClickedHandler(ClickedHandler handler);
    static void ClickedOnDesktop(const std::string& activationToken);
};

}  // namespace Tarvic::Platform
