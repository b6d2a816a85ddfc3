#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/TimeSpan.h"
#include "platform/backends/NotificationService.h"

namespace Tarvic::Platform {

// What tarvic-notify does while the game is closed: it sleeps until the
// earliest fire time of the schedule file, reads the file again (a cancel or
// a reschedule by the game needs no message), shows what is due exactly once
// and marks it delivered, and waits for a click on what it showed. A click
// starts the game from that notification, or hands it to the game if it runs.
// One waiter per data directory; a running game delivers by itself.
class NotificationWaiter {
public:
    // Shows notifications on the desktop; a test's records them.
    class Notifier {
    public:
        struct Event {
            enum class Kind { opened, closed };
            Kind kind;
            int id;
            // For an opening: the desktop's activation token, where it gave one.
            std::string activationToken = {};
        };
        virtual ~Notifier() = default;
        // Why nothing can be shown (no session bus, no server), or nullopt.
        virtual std::optional<std::string> Unavailable() = 0;
        virtual bool Show(const ReceivedNotification& entry,
                          const std::optional<NotificationChannel>& channel,
                          std::string* error) = 0;
        // The clicks (default action) and closings heard since the last call.
        virtual std::vector<Event> TakeEvents() = 0;
    };

    // Waits until a wall-clock time; returns early when the clock is set, the
    // data directory changes or the notifier has events. Waking too early or
    // for nothing is harmless: the waiter checks again.
    class Sleeper {
    public:
        virtual ~Sleeper() = default;
        virtual void WaitUntil(DateTime wakeTime) = 0;
    };

    // Starts the game launched from notification `id`.
    class GameLauncher {
    public:
        virtual ~GameLauncher() = default;
        // With the desktop's activation token for its window (empty: none).
        virtual bool LaunchGame(int id, const std::string& activationToken, std::string* error) = 0;
    };

    struct Parts {
        const Clock& clock;
        Notifier& notifier;
        Sleeper& sleeper;
        GameLauncher& launcher;
        // The session bus this waiter serves (its address), recorded beside
        // the lock; empty where there is none.
        std::string bus = {};
        // Whether a bus of that address still answers; none: every one does.
        std::function<bool(const std::string&)> busAnswers = {};
    };

    struct Limits {
        // How long a shown notification can still be clicked to start the game.
        TimeSpan clickable = TimeSpan::FromHours(12);
        // The longest sleep: wakes now and then even with nothing due, so that
        // a change of time zone is seen within it.
        TimeSpan longestSleep = TimeSpan::FromSeconds(60);
        // How soon to look again when the game ran at a fire time.
        TimeSpan gameRecheck = TimeSpan::FromSeconds(5);
        // How soon to ask again when the bus answers but no notification
        // server does (one may start later in the session).
        TimeSpan serverRetry = TimeSpan::FromSeconds(60);
        // How long the waiter of an ended session is given to end.
        TimeSpan takeOver = TimeSpan::FromSeconds(5);
    };

    enum class Outcome { finished, anotherWaiter, unreadableSchedule, removed };

    NotificationWaiter(std::filesystem::path dataDirectory, Parts parts);
    NotificationWaiter(std::filesystem::path dataDirectory, Parts parts, Limits limits);

    // Takes the waiter lock and runs until nothing is left to show or click.
    Outcome Run();

    // One look at the schedule (the lock is the caller's): shows what is due,
    // handles the clicks heard. Gives when to look next, or nullopt when
    // nothing is left.
    std::optional<DateTime> Step();

    // Notifications shown and still clickable.
    std::vector<int> Shown() const;

private:
    struct ShownEntry {
        ReceivedNotification entry;
        DateTime shownAt;
    };

    void HandleEvents();
    void Opened(int id, const std::string& activationToken);
    // Marks what is due as delivered (under the game's lock) and gives it.
    std::vector<ReceivedNotification> MarkDue(const std::vector<ReceivedNotification>& due,
                                              const std::optional<std::string>& unavailable);
    void Show(const std::vector<ReceivedNotification>& marked,
              const std::vector<NotificationChannel>& channels);
    bool SomethingPending(const std::vector<ReceivedNotification>& pending) const;
    // The lock of a waiter whose session bus is gone, once that waiter ended.
    std::optional<FileLock> TakeOverFromEndedSession(const std::filesystem::path& lockFile);
    // True while the bus this waiter serves answers, without a server on it.
    bool WorthRetrying() const;

    std::filesystem::path directory_;
    Parts parts_;
    Limits limits_;
    std::map<int, ShownEntry> shown_;
    // Not shown for want of a server: left to the game's next start.
    std::set<int> leftToGame_;
    bool saidGameRuns_ = false;
    bool saidUnavailable_ = false;
    bool saidRetrying_ = false;
    // Something due waits for a server to answer.
    bool retrying_ = false;
    bool unreadable_ = false;
};

}  // namespace Tarvic::Platform
