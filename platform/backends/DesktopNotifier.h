#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/NotificationWaiter.h"

// GLib's bus connection (GDBusConnection), kept out of this header.
struct _GDBusConnection;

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

    // The address of the session bus this process would use; empty without one.
    static std::string SessionBusAddress();
    // Whether a bus of that address takes a connection now.
    static bool BusAnswers(const std::string& address);
    // Joins the session bus for good: when the bus ends with its session,
    // this process ends with it (GLib's rule for the shared connection), so
    // a waiter never outlives the desktop it shows on. False without a bus.
    bool StayOnSessionBus();

    struct Shown;

private:
    bool initialised_ = false;
    bool serverFound_ = false;
    _GDBusConnection* bus_ = nullptr;
    std::vector<std::unique_ptr<Shown>> shown_;
    std::vector<Event> events_;
};

}  // namespace Tarvic::Platform
