#include "platform/backends/DesktopNotificationService.h"

#include <utility>

#include "platform/FileLock.h"
#include "platform/Log.h"
#include "platform/Process.h"
#include "platform/Services.h"
#include "platform/backends/DesktopNotifier.h"
#include "platform/backends/NotificationFile.h"

namespace Tarvic::Platform {

namespace {

// How often a running game looks for clicks on the desktop.
constexpr double OpenedCheckSeconds = 1.0;

}  // namespace

DesktopNotificationService::DesktopNotificationService(std::filesystem::path dataDirectory,
                                                       DateTime launchTime, Options options)
    : directory_(std::move(dataDirectory)),
      options_(std::move(options)),
      local_(directory_, launchTime) {
    // No waiter yet: this game delivers while it runs, and starts one when it
    // schedules or quits.
    if (options_.launchedFrom)
        TakeLaunchIntent(*options_.launchedFrom);
}

DesktopNotificationService::~DesktopNotificationService() = default;

std::shared_ptr<NotificationService> DesktopNotificationService::ForGame(
    const std::filesystem::path& dataDirectory, DateTime launchTime, Options options) {
    std::optional<std::string> why;
    {
        DesktopNotifier probe;
        why = probe.Unavailable();
    }
    // No server now, but a bus: the waiter is cheap, and asks again when an
    // alert is due, so a server that starts later still shows it.
    if (!why || DesktopNotifier::BusAnswers(DesktopNotifier::SessionBusAddress())) {
        if (why)
            Log::Info("notifications: " + *why + "; the waiter asks again when an alert is due");
        return std::make_shared<DesktopNotificationService>(dataDirectory, launchTime,
                                                            std::move(options));
    }
    Log::Info("notifications: " + *why +
              "; alerts stay in the schedule file and the next start reads them");
    const auto local = std::make_shared<LocalNotificationService>(dataDirectory, launchTime);
    if (options.launchedFrom && !local->LaunchFrom(*options.launchedFrom))
        Log::Error("notifications: launched from notification " +
                   std::to_string(*options.launchedFrom) + ", which is unknown");
    return local;
}

void DesktopNotificationService::TakeLaunchIntent(int id) {
    for (auto& entry : NotificationFile::TakeOpened(directory_)) {
        if (entry.id == id && !local_.LastLaunchIntent())
            local_.SetLaunchIntent(std::move(entry));
        else
            opened_.push_back(std::move(entry));
    }
    if (!local_.LastLaunchIntent() && !local_.LaunchFrom(id))
        Log::Error("notifications: launched from notification " + std::to_string(id) +
                   ", which is unknown");
}

void DesktopNotificationService::RegisterChannel(const NotificationChannel& channel) {
    local_.RegisterChannel(channel);
}

int DesktopNotificationService::ScheduleNotification(const Notification& notification,
                                                     std::string_view channelId) {
    const int id = local_.ScheduleNotification(notification, channelId);
    StartWaiterIfNeeded();
    return id;
}

void DesktopNotificationService::CancelAllScheduled() {
    // The waiter sees the emptied file and ends by itself.
    local_.CancelAllScheduled();
}

void DesktopNotificationService::CancelScheduled(const std::vector<int>& ids) {
    local_.CancelScheduled(ids);
}

std::optional<ReceivedNotification> DesktopNotificationService::LastLaunchIntent() const {
    return local_.LastLaunchIntent();
}

NotificationService::HandlerToken DesktopNotificationService::AddReceivedHandler(
    ReceivedHandler handler) {
    return local_.AddReceivedHandler(std::move(handler));
}

void DesktopNotificationService::RemoveReceivedHandler(HandlerToken token) {
    local_.RemoveReceivedHandler(token);
}

void DesktopNotificationService::Poll(DateTime now) {
    local_.Poll(now);
    // A stat of a folder once a second; a clock set back looks at once.
    if (!lastOpenedCheck_ || now < *lastOpenedCheck_ ||
        (now - *lastOpenedCheck_).TotalSeconds() >= OpenedCheckSeconds) {
        lastOpenedCheck_ = now;
        for (auto& entry : NotificationFile::TakeOpened(directory_))
            opened_.push_back(std::move(entry));
    }
    auto opened = std::exchange(opened_, {});
    for (auto& entry : opened) {
        entry.clicked = true;
        Log::Info("notification " + std::to_string(entry.id) + " clicked on the desktop");
        local_.Deliver(entry);
        NotificationService::ClickedOnDesktop({});
    }
}

void DesktopNotificationService::OnAppQuit() {
    // The waiter delivers once the game's lock is given back, at the end of
    // the process; what is due now it looks at again shortly.
    StartWaiterIfNeeded();
}

void DesktopNotificationService::StartWaiterIfNeeded() {
    if (options_.waiter.empty() || directory_.empty() || local_.Scheduled().empty())
        return;
    // The waiter reads the schedule from the disk: what was handed to the
    // file writer must be there before the lock is looked at. A waiter that
    // found the schedule empty (a cancel just before) gives its lock back and
    // reads once more; were the write still queued, that last read would miss
    // it while this game, seeing the lock held, started none. A launch or a
    // frame holding its writes lets this one go now.
    Services::GetFileWriter().HandOver(local_.File());
    Services::GetFileWriter().Flush();
    // A waiter runs already; unless it serves another bus (of a session that
    // may have ended: the new waiter finds out, and takes over if so).
    if (FileLock::IsHeld(directory_ / NotificationFile::WaiterLockName)) {
        const auto holder = NotificationFile::ReadWaiter(directory_);
        if (!holder || holder->bus == DesktopNotifier::SessionBusAddress())
            return;
    }
    std::string error;
    if (Process::StartDetached(options_.waiter, {"--data-dir", directory_.string()}, &error)) {
        ++waitersStarted_;
        return;
    }
    if (!saidWaiterFailed_)
        Log::Error("notifications: cannot start the waiter: " + error +
                   "; alerts reach the player at the next start only");
    saidWaiterFailed_ = true;
}

}  // namespace Tarvic::Platform
