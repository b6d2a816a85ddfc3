/*
 * Blocks the waiter in GLib's main loop until something wakes it. The constructor opens a
 * real-time timer and a directory watch; WaitUntil arms the timer, attaches both descriptors to
 * the default context and iterates it until a callback sets `woken` in a local Wake or wakeEarly_
 * answers true. Either descriptor may be missing: a two-second timeout stands in for the timer,
 * and without the watch a file change does not cut the sleep short.
 */
#include "platform/backends/WallClockSleeper.h"

#include <glib-unix.h>
#include <glib.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/Log.h"

namespace Tarvic::Platform {

namespace {

struct Wake {
    bool woken = false;
    std::string watchedName;
};

gboolean Drain(gint fd, GIOCondition, gpointer data) {
    std::array<char, 4096> buffer{};
    // A timer read fails with ECANCELED when the clock was set: a wake too.
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    static_cast<Wake*>(data)->woken = true;
    return G_SOURCE_CONTINUE;
}

timespec WallTime(DateTime time) {
    const std::int64_t ticks = time.ToUniversalTime().Ticks() - DateTime::UnixEpochTicks;
    // Ticks are 100 ns: 15,000,000 past the epoch give 1 s and 500,000,000 ns. Times before the
    // epoch become 0, because the timer call rejects negative values.
    const std::int64_t safe = ticks < 0 ? 0 : ticks;
    timespec at{};
    at.tv_sec = static_cast<time_t>(safe / 10'000'000);
    at.tv_nsec = static_cast<long>((safe % 10'000'000) * 100);
    return at;
}

// Only a change of the one watched file is a reason to look again (the save
// file and the settings change every few seconds while the game runs).
gboolean DrainWatch(gint fd, GIOCondition, gpointer data) {
    auto* wake = static_cast<Wake*>(data);
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            if (event->len > 0 && wake->watchedName == event->name)
                wake->woken = true;
            // Records vary in length: each header is followed by `len` bytes of name, so the next
            // one starts behind both.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

WallClockSleeper::WallClockSleeper(std::filesystem::path watched, std::function<bool()> wakeEarly)
    : wakeEarly_(std::move(wakeEarly)), watchedName_(watched.filename().string()) {
    timer_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer_ < 0)
        Log::Error("notify: no wall-clock timer; checking every few seconds instead");
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The directory is watched, not the file: a watch on the file would stay with the old inode
    // when a new file is moved into its place.
    if (watch_ >= 0 &&
        ::inotify_add_watch(watch_, watched.parent_path().c_str(),
                            IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_CREATE) < 0) {
        ::close(watch_);
        watch_ = -1;
    }
}

WallClockSleeper::~WallClockSleeper() {
    if (timer_ >= 0)
        ::close(timer_);
    if (watch_ >= 0)
        ::close(watch_);
}

void WallClockSleeper::WaitUntil(DateTime wakeTime) {
    Wake wake;
    wake.watchedName = watchedName_;
    GMainContext* context = g_main_context_default();
    guint timerSource = 0;
    guint watchSource = 0;
    guint fallback = 0;
    if (timer_ >= 0) {
        itimerspec alarm{};
        alarm.it_value = WallTime(wakeTime);
        // An all-zero value would disarm the timer instead of firing it, so the epoch itself
        // becomes one nanosecond later.
        if (alarm.it_value.tv_sec == 0 && alarm.it_value.tv_nsec == 0)
            alarm.it_value.tv_nsec = 1;
        if (::timerfd_settime(timer_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &alarm,
                              nullptr) == 0)
            timerSource = g_unix_fd_add(timer_, G_IO_IN, &Drain, &wake);
    }
    if (timerSource == 0) {
        fallback = g_timeout_add_seconds(
            2,
            [](gpointer data) -> gboolean {
                static_cast<Wake*>(data)->woken = true;
                return G_SOURCE_REMOVE;
            },
            &wake);
    }
    if (watch_ >= 0)
        watchSource = g_unix_fd_add(watch_, G_IO_IN, &DrainWatch, &wake);
    // wakeEarly_ is asked before each blocking iteration, so events already waiting are not slept
    // through.
    while (!wake.woken && !(wakeEarly_ && wakeEarly_()))
        g_main_context_iteration(context, TRUE);
    // The source points at the local `wake`, which ends with this call.
    if (timerSource)
        g_source_remove(timerSource);
    if (watchSource)
        g_source_remove(watchSource);
    if (fallback && !wake.woken)
        g_source_remove(fallback);
}

}  // namespace Tarvic::Platform
