#include "platform/backends/DesktopNotifier.h"

#include <dlfcn.h>
#include <libnotify/notify.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <type_traits>

#include "platform/backends/NotificationFile.h"

namespace Tarvic::Platform {

namespace {

// libnotify (and the GLib calls that go with it), loaded at the first need:
// a game that never meets a session bus loads none of it.
struct Libnotify {
    decltype(&notify_init) init = nullptr;
    decltype(&notify_uninit) uninit = nullptr;
    decltype(&notify_get_server_info) getServerInfo = nullptr;
    decltype(&notify_notification_new) create = nullptr;
    decltype(&notify_notification_set_app_name) setAppName = nullptr;
    decltype(&notify_notification_set_hint) setHint = nullptr;
    decltype(&notify_notification_set_urgency) setUrgency = nullptr;
    decltype(&notify_notification_set_timeout) setTimeout = nullptr;
    decltype(&notify_notification_add_action) addAction = nullptr;
    decltype(&notify_notification_show) show = nullptr;
    decltype(&g_free) free = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    decltype(&g_signal_handler_disconnect) disconnect = nullptr;
    decltype(&g_signal_connect_data) connect = nullptr;
    decltype(&g_variant_new_string) newString = nullptr;
    decltype(&g_error_free) freeError = nullptr;
    // GIO's, through libnotify's own dependency on it: the session bus.
    decltype(&g_dbus_address_get_for_bus_sync) busAddress = nullptr;
    decltype(&g_dbus_connection_new_for_address_sync) connectTo = nullptr;
    decltype(&g_dbus_connection_close_sync) closeConnection = nullptr;
    decltype(&g_bus_get_sync) sessionBus = nullptr;
    decltype(&g_dbus_connection_set_exit_on_close) exitOnClose = nullptr;
    // libnotify 0.8 and later: the desktop's token of a click; optional.
    const char* (*activationToken)(NotifyNotification*) = nullptr;
    std::string missing;

    // nullptr, with `why`, where the library or one of its calls is missing.
    static const Libnotify* Get(std::string& why) {
        static const Libnotify loaded = Load();
        why = loaded.missing;
        return loaded.missing.empty() ? &loaded : nullptr;
    }

private:
    static Libnotify Load() {
        Libnotify library;
        // Kept for the process's life: GLib cannot be unloaded.
        void* handle = ::dlopen("libnotify.so.4", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            library.missing = std::string("libnotify cannot be loaded: ") + ::dlerror();
            return library;
        }
        const auto find = [&](auto& slot, const char* name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(handle, name));
            if (slot == nullptr && library.missing.empty())
                library.missing = std::string("libnotify lacks ") + name;
        };
        find(library.init, "notify_init");
        find(library.uninit, "notify_uninit");
        find(library.getServerInfo, "notify_get_server_info");
        find(library.create, "notify_notification_new");
        find(library.setAppName, "notify_notification_set_app_name");
        find(library.setHint, "notify_notification_set_hint");
        find(library.setUrgency, "notify_notification_set_urgency");
        find(library.setTimeout, "notify_notification_set_timeout");
        find(library.addAction, "notify_notification_add_action");
        find(library.show, "notify_notification_show");
        find(library.free, "g_free");
        find(library.unref, "g_object_unref");
        find(library.disconnect, "g_signal_handler_disconnect");
        find(library.connect, "g_signal_connect_data");
        find(library.newString, "g_variant_new_string");
        find(library.freeError, "g_error_free");
        find(library.busAddress, "g_dbus_address_get_for_bus_sync");
        find(library.connectTo, "g_dbus_connection_new_for_address_sync");
        find(library.closeConnection, "g_dbus_connection_close_sync");
        find(library.sessionBus, "g_bus_get_sync");
        find(library.exitOnClose, "g_dbus_connection_set_exit_on_close");
        library.activationToken = reinterpret_cast<const char* (*)(NotifyNotification*)>(
            ::dlsym(handle, "notify_notification_get_activation_token"));
        return library;
    }
};

// Whether a session bus may be there to ask: its address, or the socket
// where the session's bus listens. Without one, libnotify is not loaded at all.
std::optional<std::string> NoSessionBus() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && *address != '\0')
        return std::nullopt;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && *runtime != '\0') {
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::path(runtime) / "bus", error))
            return std::nullopt;
    }
    return std::string("no session bus (no DBUS_SESSION_BUS_ADDRESS, no bus in XDG_RUNTIME_DIR)");
}

// Only reached once Unavailable found the library.
const Libnotify& Notify() {
    std::string why;
    return *Libnotify::Get(why);
}

}  // namespace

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
                Notify().disconnect(notification, closedHandler);
            Notify().unref(notification);
        }
    }
};

namespace {

// An entry whose channel is unknown counts as normal importance.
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
        Notify().unref(bus_);
    if (initialised_)
        Notify().uninit();
}

std::optional<std::string> DesktopNotifier::Unavailable() {
    if (serverFound_)
        return std::nullopt;
    if (!initialised_) {
        if (auto why = NoSessionBus())
            return why;
    }
    std::string missing;
    const Libnotify* notify = Libnotify::Get(missing);
    if (notify == nullptr)
        return missing;
    if (!initialised_) {
        if (!notify->init(AppName))
            return std::string("libnotify could not start");
        initialised_ = true;
    }
    char* name = nullptr;
    char* vendor = nullptr;
    char* version = nullptr;
    char* specVersion = nullptr;
    if (!notify->getServerInfo(&name, &vendor, &version, &specVersion))
        return std::string("no desktop notification server answers on the session bus");
    notify->free(name);
    notify->free(vendor);
    notify->free(version);
    notify->free(specVersion);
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
    const Libnotify& notify = Notify();
    auto shown = std::make_unique<Shown>();
    shown->owner = this;
    shown->id = entry.id;
    shown->notification =
        notify.create(entry.notification.title.c_str(), entry.notification.text.c_str(), IconName);
    NotifyNotification* notification = shown->notification;
    notify.setAppName(notification, AppName);
    notify.setHint(notification, "desktop-entry", notify.newString(DesktopEntry));
    notify.setUrgency(notification, UrgencyOf(channel));
    notify.setTimeout(notification, NOTIFY_EXPIRES_DEFAULT);
    // Schedules written before the label was worded by the game have none.
    const std::string action =
        entry.notification.action.empty() ? std::string("Open Tarvic") : entry.notification.action;
    notify.addAction(
        notification, "default", action.c_str(),
        [](NotifyNotification* clicked, char*, gpointer data) {
            auto* self = static_cast<Shown*>(data);
            std::string token;
            if (Notify().activationToken != nullptr) {
                if (const char* given = Notify().activationToken(clicked))
                    token = given;
            }
            self->owner->events_.push_back({Event::Kind::opened, self->id, token});
        },
        shown.get(), nullptr);
    shown->closedHandler =
        notify.connect(notification, "closed", G_CALLBACK(+[](NotifyNotification*, gpointer data) {
                           auto* self = static_cast<Shown*>(data);
                           self->closed = true;
                           self->owner->events_.push_back({Event::Kind::closed, self->id});
                       }),
                       shown.get(), nullptr, static_cast<GConnectFlags>(0));
    GError* failure = nullptr;
    if (!notify.show(notification, &failure)) {
        if (error)
            *error = failure ? failure->message : "the server refused it";
        if (failure)
            notify.freeError(failure);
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
    // Events carry the identifier by value, so they stay usable after their records are gone.
    std::erase_if(shown_, [](const auto& shown) { return shown->closed; });
    return events;
}

bool DesktopNotifier::HasEvents() const {
    return !events_.empty();
}

std::string DesktopNotifier::SessionBusAddress() {
    if (NoSessionBus())
        return {};
    std::string why;
    const Libnotify* library = Libnotify::Get(why);
    if (library == nullptr) {
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        return address != nullptr ? address : "";
    }
    gchar* address = library->busAddress(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (address == nullptr)
        return {};
    std::string text = address;
    library->free(address);
    return text;
}

bool DesktopNotifier::BusAnswers(const std::string& address) {
    std::string why;
    const Libnotify* library = address.empty() ? nullptr : Libnotify::Get(why);
    if (library == nullptr)
        return false;
    GError* error = nullptr;
    GDBusConnection* connection = library->connectTo(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (connection == nullptr) {
        if (error)
            library->freeError(error);
        return false;
    }
    library->closeConnection(connection, nullptr, nullptr);
    library->unref(connection);
    return true;
}

bool DesktopNotifier::StayOnSessionBus() {
    if (bus_)
        return true;
    std::string why;
    const Libnotify* library = NoSessionBus() ? nullptr : Libnotify::Get(why);
    if (library == nullptr)
        return false;
    GError* error = nullptr;
    bus_ = library->sessionBus(G_BUS_TYPE_SESSION, nullptr, &error);
    if (error)
        library->freeError(error);
    if (bus_)
        library->exitOnClose(bus_, TRUE);
    return bus_ != nullptr;
}

}  // namespace Tarvic::Platform
