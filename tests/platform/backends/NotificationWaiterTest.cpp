#include "platform/backends/NotificationWaiter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileLock.h"
#include "platform/backends/LocalNotificationService.h"
#include "platform/backends/NotificationFile.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Platform {
namespace {

using Event = NotificationWaiter::Notifier::Event;

// Records what it is asked to show; a test feeds it clicks and closings.
class RecordingNotifier final : public NotificationWaiter::Notifier {
public:
    std::optional<std::string> Unavailable() override { return unavailable; }
    bool Show(const ReceivedNotification& entry, const std::optional<NotificationChannel>& channel,
              std::string* error) override {
        // Leaves shown untouched, so that list holds just what was really displayed.
        if (refuse) {
            *error = "refused";
            return false;
        }
        shown.push_back(entry);
        channels.push_back(channel);
        return true;
    }
    // Hands the queue over and empties it, so an event fed by a test is seen once.
    std::vector<Event> TakeEvents() override { return std::exchange(events, {}); }

    std::optional<std::string> unavailable;
    bool refuse = false;
    std::vector<ReceivedNotification> shown;
    std::vector<std::optional<NotificationChannel>> channels;
    std::vector<Event> events;
};

// Sleeps by moving the fake clock to the wake time, after the test's hook
// had its say (a change of the file, a clock set, a click).
class FakeSleeper final : public NotificationWaiter::Sleeper {
public:
    explicit FakeSleeper(FakeClock& clock) : clock_(clock) {}
    void WaitUntil(DateTime wakeTime) override {
        wakes.push_back(wakeTime);
        // Catches a waiter that would loop without end. At one minute a sleep, 5000 of them cover
        // about 83 hours of fake time, far more than these schedules span.
        ASSERT_LT(wakes.size(), 5000u) << "the waiter never ends";
        if (hook && hook(wakes.size(), wakeTime))
            return;  // the hook moved the clock itself
        // Only forward: a wake time that has already passed leaves the clock alone.
        if (clock_.Now() < wakeTime)
            clock_.Set(wakeTime);
    }

    // Gets the number of the sleep; true when it set the clock.
    std::function<bool(std::size_t, DateTime)> hook;
    std::vector<DateTime> wakes;

private:
    FakeClock& clock_;
};

class RecordingLauncher final : public NotificationWaiter::GameLauncher {
public:
    bool LaunchGame(int id, const std::string& activationToken, std::string*) override {
        launched.push_back(id);
        tokens.push_back(activationToken);
        return true;
    }
    std::vector<std::string> tokens;
    std::vector<int> launched;
};

class NotificationWaiterTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        // Made from the same clock that the waiter reads, so a sleep moves the waiter's time.
        sleeper = std::make_unique<FakeSleeper>(Clock());
    }

    // The waiter works on the fixture's fakes, so a test that replaces sleeper has to do so before
    // it calls this.
    NotificationWaiter Waiter() {
        return NotificationWaiter(DataDir(), {Clock(), notifier, *sleeper, launcher});
    }

    // The schedule as the game writes it: one more alert at `fireTime`.
    int Schedule(DateTime fireTime, const std::string& title = "Growth stops") {
        // Launched at the dawn of time: everything in the file is kept.
        LocalNotificationService game(DataDir(), DateTime::MinValue());
        NotificationChannel channel;
        channel.id = "population_alert";
        channel.importance = NotificationImportance::low;
        game.RegisterChannel(channel);
        return game.ScheduleNotification(Notification{title, "Food just covers the tribe", fireTime,
                                                      true, R"({"type":"growingToStable"})"},
                                         "population_alert");
    }
    void Cancel() { LocalNotificationService(DataDir(), Clock().Now()).CancelAllScheduled(); }

    std::vector<int> ShownIds() const {
        std::vector<int> ids;
        for (const auto& entry : notifier.shown)
            ids.push_back(entry.id);
        return ids;
    }
    std::optional<NotificationFile::Schedule> File() const {
        return NotificationFile::Read(DataDir());
    }
    std::filesystem::path GameLock() const { return DataDir() / NotificationFile::GameLockName; }

    RecordingNotifier notifier;
    std::unique_ptr<FakeSleeper> sleeper;
    RecordingLauncher launcher;
};

TEST_F(NotificationWaiterTest, ShowsWhatIsDueOnceAtItsFireTimeMarksItAndEnds) {
    // A sleep lasts a minute at most, so 90 minutes take many rounds, and the schedule must
    // survive them.
    const DateTime fire = Clock().Now().AddMinutes(90);
    Schedule(fire);
    auto waiter = Waiter();
    // The last notification closes an hour after it was shown.
    sleeper->hook = [&](std::size_t, DateTime) {
        // The waiter stays while a shown notification can be clicked; the closing is what lets Run
        // end here.
        if (!notifier.shown.empty() && Clock().Now() >= fire.AddMinutes(60))
            notifier.events.push_back({Event::Kind::closed, 1});
        return false;
    };
    EXPECT_EQ(waiter.Run(), NotificationWaiter::Outcome::finished);

    ASSERT_EQ(ShownIds(), std::vector<int>{1});
    EXPECT_EQ(notifier.shown[0].notification.title, "Growth stops");
    EXPECT_EQ(notifier.shown[0].notification.intentData, R"({"type":"growingToStable"})");
    ASSERT_TRUE(notifier.channels[0].has_value());
    EXPECT_EQ(notifier.channels[0]->importance, NotificationImportance::low);
    // It woke at the fire time, not after it.
    EXPECT_NE(std::find(sleeper->wakes.begin(), sleeper->wakes.end(), fire), sleeper->wakes.end());
    const auto file = File();
    ASSERT_TRUE(file);
    // Showing moves the entry from pending to delivered, which keeps a later waiter from showing
    // it again.
    EXPECT_TRUE(file->pending.empty());
    ASSERT_EQ(file->delivered.size(), 1u);
    EXPECT_EQ(file->delivered[0].id, 1);
    EXPECT_TRUE(launcher.launched.empty());
    // Run gives up the lock when it ends, though the waiter object still exists.
    EXPECT_FALSE(FileLock::IsHeld(DataDir() / NotificationFile::WaiterLockName));
}

TEST_F(NotificationWaiterTest, CancelOrRescheduleWhileItSleepsIsReadFromTheFile) {
    struct Case {
        const char* name;
        bool reschedule;
    };
    for (const Case& test : {Case{"cancel", false}, Case{"reschedule", true}}) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove(DataDir() / NotificationFile::FileName);
        notifier.shown.clear();
        sleeper = std::make_unique<FakeSleeper>(Clock());
        const DateTime start = Clock().Now();
        Schedule(start.AddMinutes(30), "old");
        auto waiter = Waiter();
        sleeper->hook = [&](std::size_t sleep, DateTime) {
            // By the first sleep the waiter has already read the old schedule, so it must read the
            // file again to notice the change.
            if (sleep == 1) {
                Cancel();
                if (test.reschedule)
                    Schedule(start.AddMinutes(45), "new");
            }
            if (!notifier.shown.empty())
                notifier.events.push_back({Event::Kind::closed, notifier.shown.back().id});
            return false;
        };
        EXPECT_EQ(waiter.Run(), NotificationWaiter::Outcome::finished);
        if (test.reschedule) {
            ASSERT_EQ(notifier.shown.size(), 1u);
            EXPECT_EQ(notifier.shown[0].notification.title, "new");
            EXPECT_GE(Clock().Now(), start.AddMinutes(45));
        } else {
            EXPECT_TRUE(notifier.shown.empty());
        }
        Clock().Set(start.AddMinutes(60));
    }
}

TEST_F(NotificationWaiterTest, AClockSetWhileItSleepsNeitherMissesNorRepeats) {
    const DateTime start = Clock().Now();
    const DateTime fire = start.AddMinutes(30);
    Schedule(fire);
    auto waiter = Waiter();
    // Set an hour forward past the fire time during the first sleep; once it
    // has shown, set two hours back, before the fire time again.
    bool setBack = false;
    sleeper->hook = [&](std::size_t sleep, DateTime) {
        if (sleep == 1) {
            Clock().Set(start.AddMinutes(60));
            return true;
        }
        if (!notifier.shown.empty() && !setBack) {
            setBack = true;
            // Returning true matters here: the clock is now before the wake time, and with false
            // the sleeper would move it forward again.
            Clock().Set(start.AddMinutes(-60));
            return true;
        }
        // The clock passes the fire time at 30 minutes a second time before the closing at 40,
        // which gives a repeat the chance to show.
        if (setBack && Clock().Now() >= start.AddMinutes(40))
            notifier.events.push_back({Event::Kind::closed, 1});
        return false;
    };
    EXPECT_EQ(waiter.Run(), NotificationWaiter::Outcome::finished);
    EXPECT_EQ(ShownIds(), std::vector<int>{1}) << "shown once, at the first wake after the jump";
}

TEST_F(NotificationWaiterTest, ASecondFireTimeEarlierThanTheFirstWakesItSooner) {
    const DateTime start = Clock().Now();
    Schedule(start.AddMinutes(50), "later");
    Schedule(start.AddMinutes(5), "sooner");
    auto waiter = Waiter();
    // The nearest alert is 5 minutes away, yet the wake is 1 minute away: a sleep is cut short, so
    // changes of the file or the clock are noticed soon.
    const auto wake = waiter.Step();
    ASSERT_TRUE(wake);
    EXPECT_EQ(*wake, start.AddMinutes(1)) << "never sleeps longer than a minute";
    Clock().Set(start.AddMinutes(5));
    waiter.Step();
    ASSERT_EQ(notifier.shown.size(), 1u);
    EXPECT_EQ(notifier.shown[0].notification.title, "sooner");
}

TEST_F(NotificationWaiterTest, ARunningGameDeliversByItself) {
    const DateTime fire = Clock().Now().AddMinutes(2);
    Schedule(fire);
    // Holding the game's lock is what makes the waiter take the game as running.
    auto game = FileLock::TryLock(GameLock());
    ASSERT_TRUE(game);
    auto waiter = Waiter();
    // The game's own delivery takes the entry out of the file a little later.
    sleeper->hook = [&](std::size_t, DateTime) {
        // The alert stays in the file for ten seconds after it is due, so the waiter meets a due
        // entry and must leave it alone.
        if (Clock().Now() >= fire.AddSeconds(10))
            LocalNotificationService(DataDir(), Clock().Now()).Poll(Clock().Now());
        return false;
    };
    EXPECT_EQ(waiter.Run(), NotificationWaiter::Outcome::finished);
    EXPECT_TRUE(notifier.shown.empty());
    EXPECT_TRUE(LogLines().Contains("notify: the game is running; it delivers what is due"));
}

TEST_F(NotificationWaiterTest, WithoutAServerItLeavesTheScheduleToTheGameAndEnds) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the server refuses" : "no server");
        std::filesystem::remove(DataDir() / NotificationFile::FileName);
        LogLines().Clear();
        notifier.unavailable = refused ? std::nullopt : std::optional<std::string>("no bus");
        notifier.refuse = refused;
        const DateTime now = Clock().Now();
        Schedule(now);
        Schedule(now.AddSeconds(30));
        EXPECT_EQ(Waiter().Run(), NotificationWaiter::Outcome::finished);
        EXPECT_TRUE(notifier.shown.empty());
        const auto file = File();
        ASSERT_TRUE(file);
        // Without a server they stay as they were; refused, they were marked
        // before the showing. Either way the next start lists them.
        EXPECT_EQ(file->pending.size(), refused ? 0u : 2u);
        // A missing server is one message for the run; a refusal is one for each of the two
        // alerts.
        std::size_t lines = 0;
        for (const auto& line : LogLines().Lines())
            lines += line.text.find(refused ? "cannot show" : "no bus") != std::string::npos;
        EXPECT_EQ(lines, refused ? 2u : 1u);

        // The next game start must report both as fired while it was closed, so neither alert is
        // lost silently.
        LocalNotificationService nextStart(DataDir(), Clock().Now());
        EXPECT_EQ(nextStart.FiredWhileClosed().size(), 2u);
    }
}

// A bus that lives but no server on it yet (the desktop still starting, or
// the server restarting): the waiter asks again each minute and shows once
// one answers; only past the time a click could count is it left to the game.
TEST_F(NotificationWaiterTest, WithABusButNoServerItAsksAgainUntilOneAnswers) {
    for (const bool serverComes : {true, false}) {
        SCOPED_TRACE(serverComes ? "a server starts" : "none ever does");
        std::filesystem::remove(DataDir() / NotificationFile::FileName);
        notifier.shown.clear();
        notifier.unavailable = "no desktop notification server answers on the session bus";
        const DateTime fire = Clock().Now();
        Schedule(fire);
        NotificationWaiter::Parts parts{Clock(), notifier, *sleeper, launcher};
        parts.bus = "unix:path=/run/user/1000/bus";
        parts.busAnswers = [&](const std::string& address) { return address == parts.bus; };
        NotificationWaiter waiter(DataDir(), parts);
        sleeper->wakes.clear();
        sleeper->hook = [&](std::size_t sleeps, DateTime) {
            if (serverComes && sleeps == 10)
                notifier.unavailable.reset();
            if (!notifier.shown.empty())
                notifier.events.push_back({Event::Kind::closed, notifier.shown[0].id});
            return false;
        };
        EXPECT_EQ(waiter.Run(), NotificationWaiter::Outcome::finished);
        ASSERT_GE(sleeper->wakes.size(), 2u);
        EXPECT_EQ(sleeper->wakes[1] - sleeper->wakes[0], TimeSpan::FromSeconds(60));
        const auto file = File();
        ASSERT_TRUE(file);
        if (serverComes) {
            EXPECT_EQ(notifier.shown.size(), 1u);
            EXPECT_EQ(file->delivered.size(), 1u);
        } else {
            // Twelve hours of asking, then the game's next start lists it.
            EXPECT_TRUE(notifier.shown.empty());
            EXPECT_EQ(file->pending.size(), 1u);
            EXPECT_GE(Clock().Now(), fire + TimeSpan::FromHours(12));
        }
    }
}

TEST_F(NotificationWaiterTest, OneWaiterPerDataDirectory) {
    Schedule(Clock().Now().AddMinutes(5));
    // The test plays the first waiter by holding its lock; the second must leave before it sleeps
    // even once.
    auto first = FileLock::TryLock(DataDir() / NotificationFile::WaiterLockName);
    ASSERT_TRUE(first);
    EXPECT_EQ(Waiter().Run(), NotificationWaiter::Outcome::anotherWaiter);
    EXPECT_TRUE(sleeper->wakes.empty());
}

TEST_F(NotificationWaiterTest, AClickStartsTheGameOrHandsItToTheRunningOne) {
    for (bool gameRuns : {false, true}) {
        SCOPED_TRACE(gameRuns ? "the game runs" : "the game is closed");
        std::filesystem::remove_all(DataDir() / NotificationFile::OpenedFolder);
        launcher.launched.clear();
        notifier.shown.clear();
        const int id = Schedule(Clock().Now());
        auto waiter = Waiter();
        // A wake time comes back although nothing is pending: the shown notification still waits
        // for its click.
        ASSERT_TRUE(waiter.Step());
        ASSERT_EQ(waiter.Shown(), std::vector<int>{id});

        // Taken after the showing, because with this lock held the waiter would have left the
        // alert to the game. It is freed at the end of the round.
        std::optional<FileLock> game;
        if (gameRuns)
            game = FileLock::TryLock(GameLock());
        notifier.events.push_back({Event::Kind::opened, id});
        // The click brings opened and then closed; the pair must count as one click.
        notifier.events.push_back({Event::Kind::closed, id});
        EXPECT_FALSE(waiter.Step()) << "nothing left once it was clicked";

        // The click is left as a file in both cases. A running game polls for it, and a started
        // one reads it as its launch intent.
        EXPECT_EQ(launcher.launched, gameRuns ? std::vector<int>{} : std::vector<int>{id});
        const auto opened = NotificationFile::TakeOpened(DataDir());
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].id, id);
        EXPECT_EQ(opened[0].notification.intentData, R"({"type":"growingToStable"})");
        EXPECT_TRUE(NotificationFile::TakeOpened(DataDir()).empty()) << "taken once";
    }
}

TEST_F(NotificationWaiterTest, AShownNotificationStaysClickableForItsTimeOnly) {
    Schedule(Clock().Now());
    NotificationWaiter::Limits limits;
    limits.clickable = TimeSpan::FromMinutes(10);
    NotificationWaiter waiter(DataDir(), {Clock(), notifier, *sleeper, launcher}, limits);
    ASSERT_TRUE(waiter.Step());
    // Exactly at the limit the time is already over: after 10 minutes nothing is left to wait for.
    Clock().Advance(TimeSpan::FromMinutes(10));
    EXPECT_FALSE(waiter.Step());
    notifier.events.push_back({Event::Kind::opened, 1});
    waiter.Step();
    EXPECT_TRUE(launcher.launched.empty()) << "a click after that time is not ours";
}

// An edited or merged file that gives an identifier or a channel twice: the
// waiter reads the first of each, as the game does, so it shows one
// notification, of the first channel, and the game keeps the same.
TEST_F(NotificationWaiterTest, AnIdentifierOrAChannelGivenTwiceIsTheFirstOnesAsTheGameReadsIt) {
    const std::string fire = Clock().Now().AddMinutes(30).ToIsoString();
    std::ofstream(DataDir() / NotificationFile::FileName) << R"({"nextId": 3, "channels": [
        {"id": "population_alert", "importance": "low"},
        {"id": "population_alert", "importance": "high"}
    ], "scheduled": [
        {"id": 2, "channel": "population_alert", "title": "first", "fireTime": ")" +
                                                                 fire + R"("},
        {"id": 2, "channel": "population_alert", "title": "twin", "fireTime": ")" +
                                                                 fire + R"("}
    ]})";
    const auto read = File();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->pending.size(), 1u);
    EXPECT_EQ(read->pending[0].notification.title, "first");
    ASSERT_EQ(read->channels.size(), 1u);
    EXPECT_EQ(read->channels[0].importance, NotificationImportance::low);

    EXPECT_EQ(Waiter().Run(), NotificationWaiter::Outcome::finished);
    ASSERT_EQ(ShownIds(), std::vector<int>{2});
    EXPECT_EQ(notifier.shown[0].notification.title, "first");
    ASSERT_TRUE(notifier.channels[0].has_value());
    EXPECT_EQ(notifier.channels[0]->importance, NotificationImportance::low);
}

TEST_F(NotificationWaiterTest, AnUnreadableScheduleIsLeftToTheGame) {
    std::ofstream(DataDir() / NotificationFile::FileName) << "{not json";
    // The waiter shows nothing and has an outcome of its own for this, instead of taking the
    // broken file for an empty schedule.
    EXPECT_EQ(Waiter().Run(), NotificationWaiter::Outcome::unreadableSchedule);
    EXPECT_TRUE(notifier.shown.empty());
    EXPECT_TRUE(std::filesystem::exists(DataDir() / NotificationFile::FileName))
        << "the game sets it aside at its next start";
}

}  // namespace
}  // namespace Tarvic::Platform
