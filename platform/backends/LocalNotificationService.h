#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/WrittenText.h"
#include "platform/backends/NotificationService.h"

namespace Tarvic::Platform {

// Local notifications kept by the game itself: the schedule lives in
// "notifications.json" in the data directory, and what falls due while the
// game runs is delivered to the received handlers from Poll. While the game
// is closed, tarvic-notify shows them on the desktop from the same file.
class LocalNotificationService final : public NotificationService {
public:
    static constexpr const char* FileName = "notifications.json";

    // Reads the schedule an earlier run left. Whatever was due by `launchTime`
    // fired while the game was closed: it leaves the schedule and is listed by
    // FiredWhileClosed. An empty directory keeps everything in memory.
    LocalNotificationService(std::filesystem::path dataDirectory, DateTime launchTime);

    void RegisterChannel(const NotificationChannel& channel) override;
    int ScheduleNotification(const Notification& notification, std::string_view channelId) override;
    void CancelAllScheduled() override;
    void CancelScheduled(const std::vector<int>& ids) override;
    void CancelScheduledWhere(
        const std::function<bool(const ReceivedNotification&)>& which) override;
    std::vector<ReceivedNotification> ScheduledNotifications() const override { return scheduled_; }
    std::vector<ReceivedNotification> FiredWhileClosedNotifications() const override {
        return firedWhileClosed_;
    }
    std::optional<ReceivedNotification> LastLaunchIntent() const override;
    HandlerToken AddReceivedHandler(ReceivedHandler handler) override;
    void RemoveReceivedHandler(HandlerToken token) override;
    void Poll(DateTime now) override;

    // The app or the driver reports that the game was launched from this one.
    void SetLaunchIntent(std::optional<ReceivedNotification> intent);
    // Launch from a notification that fired while the game was closed (or is
    // still scheduled, which withdraws it); false when the id is unknown.
    bool LaunchFrom(int id);

    // Hands `entry` to the received handlers at once (a notification the
    // player clicked on the desktop while the game runs).
    void Deliver(const ReceivedNotification& entry);

    // Pending notifications, in the order they were scheduled.
    const std::vector<ReceivedNotification>& Scheduled() const { return scheduled_; }
    const std::vector<ReceivedNotification>& FiredWhileClosed() const { return firedWhileClosed_; }
    std::optional<NotificationChannel> Channel(std::string_view id) const;
    // The schedule as one line of JSON: [{"id","title","text","fireTime","channel","payload"}].
    std::string ScheduledJson() const;
    std::filesystem::path File() const;
    // How often the schedule was written (writes cost a flush of the disk); a
    // schedule the file holds already is not written again.
    std::size_t SaveCount() const { return saveCount_; }

private:
    void Load(DateTime launchTime);
    void Save();

    std::filesystem::path directory_;
    std::map<std::string, NotificationChannel, std::less<>> channels_;
    std::vector<ReceivedNotification> scheduled_;
    std::vector<ReceivedNotification> firedWhileClosed_;
    std::optional<ReceivedNotification> launchIntent_;
    std::vector<std::pair<HandlerToken, std::shared_ptr<ReceivedHandler>>> handlers_;
    HandlerToken lastToken_ = 0;
    int nextId_ = 1;
    std::size_t saveCount_ = 0;
    WrittenText written_;
};

}  // namespace Tarvic::Platform
