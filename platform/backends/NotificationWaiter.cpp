#include "platform/backends/NotificationWaiter.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <utility>

#include "platform/Log.h"
#include "platform/Process.h"
#include "platform/backends/NotificationFile.h"

namespace Tarvic::Platform {

namespace {

std::string Id(int id) {
    return std::to_string(id);
}

}  // namespace

NotificationWaiter::NotificationWaiter(std::filesystem::path dataDirectory, Parts parts)
    : NotificationWaiter(std::move(dataDirectory), parts, Limits{}) {}

NotificationWaiter::NotificationWaiter(std::filesystem::path dataDirectory, Parts parts,
                                       Limits limits)
    : directory_(std::move(dataDirectory)), parts_(parts), limits_(limits) {}

std::vector<int> NotificationWaiter::Shown() const {
    std::vector<int> ids;
    for (const auto& [id, shown] : shown_)
        ids.push_back(id);
    return ids;
}

std::optional<FileLock> NotificationWaiter::TakeOverFromEndedSession(
    const std::filesystem::path& lockFile) {
    const auto holder = NotificationFile::ReadWaiter(directory_);
    if (parts_.bus.empty() || !holder || holder->bus == parts_.bus)
        return std::nullopt;
    if (!holder->bus.empty() && parts_.busAnswers && parts_.busAnswers(holder->bus))
        return std::nullopt;  // another session that lives: one waiter is enough
    Log::Info("notify: the waiter of an ended session (bus " + holder->bus +
              ") gives way to this one");
    // Only a waiter of ours is asked to end.
    std::string command;
    std::ifstream("/proc/" + std::to_string(holder->pid) + "/cmdline") >> command;
    if (command.find("tarvic-notify") != std::string::npos)
        ::kill(holder->pid, SIGTERM);
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::milliseconds(static_cast<long long>(limits_.takeOver.TotalMilliseconds()));
    for (;;) {
        if (auto lock = FileLock::TryLock(lockFile))
            return lock;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool NotificationWaiter::WorthRetrying() const {
    return !parts_.bus.empty() && (!parts_.busAnswers || parts_.busAnswers(parts_.bus));
}

NotificationWaiter::Outcome NotificationWaiter::Run() {
    const auto lockFile = directory_ / NotificationFile::WaiterLockName;
    auto lock = FileLock::TryLock(lockFile);
    if (!lock)
        lock = TakeOverFromEndedSession(lockFile);
    if (!lock) {
        Log::Info("notify: another waiter watches " + directory_.string());
        return Outcome::anotherWaiter;
    }
    std::string error;
    if (!NotificationFile::WriteWaiter(directory_, {static_cast<int>(::getpid()), parts_.bus},
                                       &error))
        Log::Error("notify: cannot record the bus it serves: " + error);
    Log::Info("notify: waiting for the notifications of " + directory_.string());
    // Removed with its package, it ends: it would show the old program's
    // texts, or none.
    const std::filesystem::path self = Process::OwnExecutable();
    for (;;) {
        const auto wake = Step();
        if (unreadable_)
            return Outcome::unreadableSchedule;
        std::error_code ignored;
        if (!self.empty() && !std::filesystem::exists(self, ignored)) {
            Log::Info("notify: " + self.string() + " was removed; ending");
            return Outcome::removed;
        }
        if (wake) {
            parts_.sleeper.WaitUntil(*wake);
            continue;
        }
        lock->Release();
        // A game that scheduled just before the release found the lock still
        // held and started no waiter: look once more, unlocked.
        const auto schedule = NotificationFile::Read(directory_);
        if (schedule && SomethingPending(schedule->pending)) {
            lock = FileLock::TryLock(lockFile);
            if (lock)
                continue;
        }
        Log::Info("notify: nothing left to show; done");
        return Outcome::finished;
    }
}

bool NotificationWaiter::SomethingPending(const std::vector<ReceivedNotification>& pending) const {
    return std::any_of(pending.begin(), pending.end(),
                       [this](const auto& entry) { return !leftToGame_.contains(entry.id); });
}

std::optional<DateTime> NotificationWaiter::Step() {
    // Every look, at least once a minute (the longest sleep), sees a zone the
    // machine moved to meanwhile.
    RefreshTimeZone();
    HandleEvents();
    std::string error;
    auto schedule = NotificationFile::Read(directory_, &error);
    if (!schedule) {
        // The game sets such a file aside at its next start; nothing to do here.
        Log::Error("notify: " + error + "; leaving it to the game");
        unreadable_ = true;
        return std::nullopt;
    }
    DateTime now = parts_.clock.Now();
    const auto dueNow = [&](const NotificationFile::Schedule& from) {
        std::vector<ReceivedNotification> due;
        for (const auto& entry : from.pending) {
            if (NotificationFile::IsDue(entry.notification, now) && !leftToGame_.contains(entry.id))
                due.push_back(entry);
        }
        std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
            return NotificationFile::FiresBefore(a.notification, b.notification);
        });
        return due;
    };

    bool gameDelivers = false;
    retrying_ = false;
    if (!dueNow(*schedule).empty()) {
        // Asked before the game's lock is taken: the first answer is a call
        // over the bus.
        const auto unavailable = parts_.notifier.Unavailable();
        std::vector<ReceivedNotification> marked;
        // Holding the game's lock keeps a game from starting (and reading the
        // file) while this marks what it shows. It is released before the
        // showing, so that a game starting meanwhile waits a moment only.
        if (auto gameLock = FileLock::TryLock(directory_ / NotificationFile::GameLockName)) {
            saidGameRuns_ = false;
            schedule = NotificationFile::Read(directory_, &error);
            if (!schedule) {
                Log::Error("notify: " + error + "; leaving it to the game");
                unreadable_ = true;
                return std::nullopt;
            }
            now = parts_.clock.Now();
            marked = MarkDue(dueNow(*schedule), unavailable);
        } else {
            gameDelivers = true;
            if (!saidGameRuns_)
                Log::Info("notify: the game is running; it delivers what is due");
            saidGameRuns_ = true;
        }
        Show(marked, schedule->channels);
    }

    for (auto it = shown_.begin(); it != shown_.end();) {
        const bool expired = now >= it->second.shownAt + limits_.clickable ||
                             now < it->second.shownAt - limits_.clickable;
        it = expired ? shown_.erase(it) : std::next(it);
    }

    std::optional<DateTime> wake;
    const auto sooner = [&wake](DateTime time) {
        if (!wake || ElapsedBetween(time, *wake) > TimeSpan())
            wake = time;
    };
    for (const auto& entry : schedule->pending) {
        if (leftToGame_.contains(entry.id))
            continue;
        if (!NotificationFile::IsDue(entry.notification, now))
            sooner(entry.notification.fireTime);
        else if (gameDelivers)
            sooner(now + limits_.gameRecheck);
        else if (retrying_)
            sooner(now + limits_.serverRetry);
    }
    for (const auto& [id, shown] : shown_)
        sooner(shown.shownAt + limits_.clickable);
    if (wake)
        wake = std::min(*wake, now + limits_.longestSleep);
    return wake;
}

std::vector<ReceivedNotification> NotificationWaiter::MarkDue(
    const std::vector<ReceivedNotification>& due, const std::optional<std::string>& unavailable) {
    std::vector<ReceivedNotification> marked;
    const DateTime now = parts_.clock.Now();
    for (const auto& entry : due) {
        // A server may yet start on a bus that lives: ask again, for as long
        // as the notification could still be clicked.
        if (unavailable && WorthRetrying() &&
            now < entry.notification.fireTime + limits_.clickable) {
            if (!saidRetrying_)
                Log::Info("notify: " + *unavailable + "; asking again every " +
                          std::to_string(static_cast<int>(limits_.serverRetry.TotalSeconds())) +
                          " s");
            saidRetrying_ = true;
            retrying_ = true;
            continue;
        }
        if (unavailable) {
            if (!saidUnavailable_)
                Log::Info("notify: " + *unavailable +
                          "; the game shows what fell due at its next start");
            saidUnavailable_ = true;
            leftToGame_.insert(entry.id);
            continue;
        }
        std::string error;
        if (!NotificationFile::MarkDelivered(directory_, entry.id, &error)) {
            // Not marked, not shown: it would show again at every wake.
            Log::Error("notify: cannot mark notification " + Id(entry.id) + " delivered: " + error +
                       "; left to the game's next start");
            leftToGame_.insert(entry.id);
            continue;
        }
        marked.push_back(entry);
    }
    return marked;
}

void NotificationWaiter::Show(const std::vector<ReceivedNotification>& marked,
                              const std::vector<NotificationChannel>& channels) {
    for (const auto& entry : marked) {
        // Stays empty for a channel the schedule does not know, and is passed on that way. If an
        // id is listed twice, the last one counts.
        std::optional<NotificationChannel> channel;
        for (const auto& known : channels) {
            if (known.id == entry.channel)
                channel = known;
        }
        std::string error;
        if (!parts_.notifier.Show(entry, channel, &error)) {
            // Marked already: the game's next start lists it as fired.
            Log::Error("notify: cannot show notification " + Id(entry.id) + ": " + error +
                       "; the game lists it at its next start");
            continue;
        }
        Log::Info("notify: showed notification " + Id(entry.id));
        shown_[entry.id] = ShownEntry{entry, parts_.clock.Now()};
    }
}

void NotificationWaiter::HandleEvents() {
    for (const auto& event : parts_.notifier.TakeEvents()) {
        if (event.kind == Notifier::Event::Kind::opened)
            Opened(event.id, event.activationToken);
        else
            shown_.erase(event.id);
    }
}

void NotificationWaiter::Opened(int id, const std::string& activationToken) {
    const auto found = shown_.find(id);
    if (found == shown_.end()) {
        Log::Info("notify: notification " + Id(id) + " clicked, but it is not ours any more");
        return;
    }
    const ReceivedNotification entry = found->second.entry;
    shown_.erase(found);
    std::string error;
    if (!NotificationFile::PostOpened(directory_, entry, &error)) {
        Log::Error("notify: cannot hand notification " + Id(id) + " to the game: " + error);
        return;
    }
    if (FileLock::IsHeld(directory_ / NotificationFile::GameLockName)) {
        Log::Info("notify: notification " + Id(id) + " clicked; the running game opens it");
        return;
    }
    Log::Info("notify: notification " + Id(id) + " clicked; starting the game");
    if (!parts_.launcher.LaunchGame(id, activationToken, &error))
        Log::Error("notify: cannot start the game: " + error);
}

}  // namespace Tarvic::Platform
