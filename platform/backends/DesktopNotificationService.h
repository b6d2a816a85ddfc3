#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/LocalNotificationService.h"

namespace Tarvic::Platform {

// The notifications of the window and terminal games. The schedule is the
// local service's file; what falls due while the game runs reaches it as
// before. While something is scheduled a waiter (tarvic-notify) watches the
// file, started when the game schedules and again when it quits, to show it
// on the desktop while the game is closed. A click on one the waiter showed
// reaches the running game through the data directory, or starts the game
// with it as the launch intent.
class DesktopNotificationService final : public NotificationService {
public:
    struct Options {
        // tarvic-notify; empty: no waiter is started.
        std::filesystem::path waiter;
        // The game was started by a click on this notification.
        std::optional<int> launchedFrom;
    };

    // Reads the schedule as the local service does. The game's lock, which
    // tells waiters that the game delivers, is the process's (Device).
    DesktopNotificationService(std::filesystem::path dataDirectory, DateTime launchTime,
                               Options options);
    ~DesktopNotificationService() override;

    // For the window and terminal games: this service where a notification
    // server answers on the session bus; else, with one log line, the local
    // service alone, whose stored schedule the next start reads.
    static std::shared_ptr<NotificationService> ForGame(const std::filesystem::path& dataDirectory,
                                                        DateTime launchTime, Options options);

    void RegisterChannel(const NotificationChannel& channel) override;
    int ScheduleNotification(const Notification& notification, std::string_view channelId) override;
    void CancelAllScheduled() override;
    void CancelScheduled(const std::vector<int>& ids) override;
    void CancelScheduledWhere(
        const std::function<bool(const ReceivedNotification&)>& which) override {
        local_.CancelScheduledWhere(which);
    }
    std::vector<ReceivedNotification> ScheduledNotifications() const override {
        return local_.ScheduledNotifications();
    }
    std::vector<ReceivedNotification> FiredWhileClosedNotifications() const override {
        return local_.FiredWhileClosedNotifications();
    }
    std::optional<ReceivedNotification> LastLaunchIntent() const override;
    HandlerToken AddReceivedHandler(ReceivedHandler handler) override;
    void RemoveReceivedHandler(HandlerToken token) override;
    void Poll(DateTime now) override;
    void OnAppQuit() override;

    LocalNotificationService& Local() { return local_; }
    // How many times a waiter was started.
    int WaitersStarted() const { return waitersStarted_; }

private:
    void StartWaiterIfNeeded();
    void TakeLaunchIntent(int id);

    std::filesystem::path directory_;
    Options options_;
    LocalNotificationService local_;
    // Clicks waiting for the received handlers.
    std::vector<ReceivedNotification> opened_;
    std::optional<DateTime> lastOpenedCheck_;
    int waitersStarted_ = 0;
    bool saidWaiterFailed_ = false;
};

}  // namespace Tarvic::Platform
