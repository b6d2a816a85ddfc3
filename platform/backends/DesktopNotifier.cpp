#include "platform/backends/DesktopNotifier.h"

#include <libnotify/notify.h>

#include <algorithm>

#include "platform/backends/NotificationFile.h"

namespace Tarvic::Platform {

// One notification on screen, until the server says it closed.
struct DesktopNotifier::Shown {
    DesktopNotifier* owner = nullptr;
    int id = 0;
    NotifyNotification* notification = nullptr;
    gulong closedHandler = 0;
    bool closed = false;

    ~Shown() {
        if (notification) {
            if (closedHandler)
                g_signal_handler_disconnect(notification, closedHandler);
            g_object_unref(notification);
        }
    }
};

namespace {

NotifyUrgency UrgencyOf(const std::optional<NotificationChannel>& channel) {
    const auto importance = channel ? channel->importance : NotificationImportance::normal;
    switch (importance) {
        case NotificationImportance::none:
        case NotificationImportance::low:
            return NOTIFY_URGENCY_LOW;
        case NotificationImportance::normal:
            return NOTIFY_URGENCY_NORMAL;
        case NotificationImportance::high:
            return NOTIFY_URGENCY_CRITICAL;
    }
    return NOTIFY_URGENCY_NORMAL;
}

}  // namespace

DesktopNotifier::DesktopNotifier() = default;

DesktopNotifier::~DesktopNotifier() {
    shown_.clear();
    if (bus_)
        g_object_unref(bus_);
    if (initialised_)
        notify_uninit();
}

std::optional<std::string> DesktopNotifier::Unavailable() {
    if (serverFound_)
        return std::nullopt;
    if (!initialised_) {
        if (!notify_init(AppName))
            return std::string("libnotify could not start");
        initialised_ = true;
    }
    char* name = nullptr;
    char* vendor = nullptr;
    char* version = nullptr;
    char* specVersion = nullptr;
    if (!notify_get_server_info(&name, &vendor, &version, &specVersion))
        return std::string("no desktop notification server answers on the session bus");
    g_free(name);
    g_free(vendor);
    g_free(version);
    g_free(specVersion);
    serverFound_ = true;
    return std::nullopt;
}

bool DesktopNotifier::Show(const ReceivedNotification& entry,
                           const std::optional<NotificationChannel>& channel, std::string* error) {
    if (const auto why = Unavailable()) {
        if (error)
            *error = *why;
        return false;
    }
    auto shown = std::make_unique<Shown>();
    shown->owner = this;
    shown->id = entry.id;
    shown->notification = notify_notification_new(entry.notification.title.c_str(),
                                                  entry.notification.text.c_str(), IconName);
    NotifyNotification* notification = shown->notification;
    notify_notification_set_app_name(notification, AppName);
    notify_notification_set_hint(notification, "desktop-entry", g_variant_new_string(DesktopEntry));
    notify_notification_set_urgency(notification, UrgencyOf(channel));
    notify_notification_set_timeout(notification, NOTIFY_EXPIRES_DEFAULT);
    notify_notification_add_action(
        notification, "default", "Open Tarvic",
        [](NotifyNotification*, char*, gpointer data) {
            auto* self = static_cast<Shown*>(data);
            self->owner->events_.push_back({Event::Kind::opened, self->id});
        },
        shown.get(), nullptr);
    shown->closedHandler = g_signal_connect(
        notification, "closed", G_CALLBACK(+[](NotifyNotification*, gpointer data) {
            auto* self = static_cast<Shown*>(data);
            self->closed = true;
            self->owner->events_.push_back({Event::Kind::closed, self->id});
        }),
        shown.get());
    GError* failure = nullptr;
    if (!notify_notification_show(notification, &failure)) {
        if (error)
            *error = failure ? failure->message : "the server refused it";
        if (failure)
            g_error_free(failure);
        // The server may have gone; ask again next time.
        serverFound_ = false;
        return false;
    }
    shown_.push_back(std::move(shown));
    return true;
}

std::vector<DesktopNotifier::Event> DesktopNotifier::TakeEvents() {
    std::vector<Event> events;
    events.swap(events_);
    std::erase_if(shown_, [](const auto& shown) { return shown->closed; });
    return events;
}

bool DesktopNotifier::HasEvents() const {
    return !events_.empty();
}

std::string DesktopNotifier::SessionBusAddress() {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (address == nullptr)
        return {};
    std::string text = address;
    g_free(address);
    return text;
}

bool DesktopNotifier::BusAnswers(const std::string& address) {
    if (address.empty())
        return false;
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (connection == nullptr) {
        g_clear_error(&error);
        return false;
    }
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
    return true;
}

bool DesktopNotifier::StayOnSessionBus() {
    if (bus_)
        return true;
    GError* error = nullptr;
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    g_clear_error(&error);
    if (bus_)
        g_dbus_connection_set_exit_on_close(bus_, TRUE);
    return bus_ != nullptr;
}

}  // namespace Tarvic::Platform
