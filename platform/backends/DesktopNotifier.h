#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/NotificationWaiter.h"

namespace Tarvic::Platform {

// Shows notifications through the desktop's notification server (the
// freedesktop notifications interface on the session bus) with libnotify:
// the game's name, icon and desktop entry, the urgency of the channel's
// importance, and a default action for the click. Signals arrive through
// GLib's default main context, which WallClockSleeper runs.
class DesktopNotifier final : public NotificationWaiter::Notifier {
public:
    static constexpr const char* AppName = "Tarvic";
    static constexpr const char* IconName = "tarvic";
    static constexpr const char* DesktopEntry = "org.tarvic.tarvic";

    DesktopNotifier();
    ~DesktopNotifier() override;
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // Asks the bus whether a notification server answers: nullopt when one
    // does, else why not. Cheap to call again: the answer of a working
    // server is kept.
    std::optional<std::string> Unavailable() override;
    bool Show(const ReceivedNotification& entry, const std::optional<NotificationChannel>& channel,
              std::string* error) override;
    std::vector<Event> TakeEvents() override;
    bool HasEvents() const;

    struct Shown;

private:
    bool initialised_ = false;
    bool serverFound_ = false;
    std::vector<std::unique_ptr<Shown>> shown_;
    std::vector<Event> events_;
};

}  // namespace Tarvic::Platform
