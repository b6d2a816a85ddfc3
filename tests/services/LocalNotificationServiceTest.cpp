#include "platform/backends/LocalNotificationService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/backends/NotificationFile.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Platform {
namespace {

class LocalNotificationServiceTest : public Testing::TestEnvironment {
protected:
    void TearDown() override {
        // The injector is set through a static call and outlives the fixture, so it is cleared
        // here. Left in place, it would make file writes in later tests fail.
        Files::SetFaultInjector({});
        TestEnvironment::TearDown();
    }

    // Built from the service's own file name constant, so content written by hand lands exactly
    // where the service looks for it.
    std::filesystem::path File() const { return DataDir() / LocalNotificationService::FileName; }

    // Only the fire time and the payload vary. Tests give each entry its own payload to tell
    // entries apart after a reload or a delivery.
    static Notification At(DateTime fireTime, std::string payload = R"({"type":"growing"})") {
        return Notification{"Title", "Text", fireTime, true, std::move(payload)};
    }

    // Matches on a part of the name, so the tests do not depend on the full name the service
    // picks. The data directory must exist, because this form of directory_iterator throws when it
    // cannot open it.
    std::vector<std::filesystem::path> SetAside() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(DataDir())) {
            if (entry.path().filename().string().find("unreadable") != std::string::npos)
                found.push_back(entry.path());
        }
        return found;
    }
};

TEST_F(LocalNotificationServiceTest, ScheduleSurvivesARelaunchAndIdsKeepCounting) {
    const DateTime now = Clock().Now();
    {
        // The inner scope ends this service before the relaunch, so whatever the next one lists
        // can only have come from the file.
        LocalNotificationService service(DataDir(), now);
        EXPECT_EQ(service.ScheduleNotification(At(now.AddMinutes(10)), "population_alert"), 1);
        EXPECT_EQ(service.ScheduleNotification(At(now.AddMinutes(20), "p2"), "other"), 2);
    }
    // One minute on is still before the first fire time at ten minutes, so both entries stay
    // pending.
    LocalNotificationService relaunched(DataDir(), now.AddMinutes(1));
    ASSERT_EQ(relaunched.Scheduled().size(), 2u);
    const auto& second = relaunched.Scheduled()[1];
    EXPECT_EQ(second.id, 2);
    EXPECT_EQ(second.channel, "other");
    EXPECT_EQ(second.notification.title, "Title");
    EXPECT_EQ(second.notification.text, "Text");
    EXPECT_EQ(second.notification.fireTime, now.AddMinutes(20));
    EXPECT_TRUE(second.notification.autoCancel);
    EXPECT_EQ(second.notification.intentData, "p2");
    EXPECT_EQ(relaunched.ScheduleNotification(At(now.AddMinutes(30)), "other"), 3)
        << "an id is never given twice";

    // The same after everything was cancelled.
    relaunched.CancelAllScheduled();
    // The service that cancelled is still alive here, so the cancel itself must have written the
    // empty list. The id counter is stored apart from the entries: ids 1 to 3 are gone, yet the
    // next is 4.
    LocalNotificationService third(DataDir(), now);
    EXPECT_TRUE(third.Scheduled().empty());
    EXPECT_EQ(third.ScheduleNotification(At(now.AddMinutes(30)), "other"), 4);
}

TEST_F(LocalNotificationServiceTest, WhatFiredWhileClosedLeavesTheScheduleAndCanLaunchTheGame) {
    const DateTime now = Clock().Now();
    {
        LocalNotificationService service(DataDir(), now);
        service.ScheduleNotification(At(now.AddMinutes(10), "early"), "c");
        service.ScheduleNotification(At(now.AddMinutes(60), "late"), "c");
    }
    // The relaunch time equals the first entry's fire time, which already counts as fired. The
    // entry at sixty minutes stays scheduled.
    LocalNotificationService relaunched(DataDir(), now.AddMinutes(10));
    ASSERT_EQ(relaunched.Scheduled().size(), 1u);
    EXPECT_EQ(relaunched.Scheduled()[0].notification.intentData, "late");
    ASSERT_EQ(relaunched.FiredWhileClosed().size(), 1u);
    EXPECT_EQ(relaunched.FiredWhileClosed()[0].id, 1);
    // This reader is given the earlier time, at which both entries would still be pending. Had the
    // fired one stayed in the file, the count would be 2.
    EXPECT_EQ(LocalNotificationService(DataDir(), now).Scheduled().size(), 1u)
        << "the file no longer lists the fired one";

    // An entry that fired while the game was closed is not a launch by itself; the intent stays
    // empty until LaunchFrom succeeds.
    EXPECT_FALSE(relaunched.LastLaunchIntent().has_value());
    EXPECT_FALSE(relaunched.LaunchFrom(99));
    // Id 1 has already left the schedule, so LaunchFrom must also look among the entries that
    // fired while closed.
    ASSERT_TRUE(relaunched.LaunchFrom(1));
    ASSERT_TRUE(relaunched.LastLaunchIntent().has_value());
    EXPECT_EQ(relaunched.LastLaunchIntent()->notification.intentData, "early");
    EXPECT_EQ(relaunched.LastLaunchIntent()->channel, "c");

    // Opening a pending one withdraws it.
    ASSERT_TRUE(relaunched.LaunchFrom(2));
    EXPECT_TRUE(relaunched.Scheduled().empty());
}

TEST_F(LocalNotificationServiceTest, PollDeliversWhatIsDueInFireTimeOrderOnce) {
    const DateTime now = Clock().Now();
    LocalNotificationService service(DataDir(), now);
    // Scheduled out of order on purpose: ids run third, first, second, so the expected order can
    // only come from the fire times.
    service.ScheduleNotification(At(now.AddMinutes(3), "third"), "c");
    service.ScheduleNotification(At(now.AddMinutes(1), "first"), "c");
    service.ScheduleNotification(At(now.AddMinutes(2), "second"), "c");
    service.ScheduleNotification(At(now.AddMinutes(9), "later"), "c");
    std::vector<std::string> delivered;
    service.AddReceivedHandler(
        [&](const ReceivedNotification& n) { delivered.push_back(n.notification.intentData); });

    service.Poll(now);
    EXPECT_TRUE(delivered.empty());
    // An entry whose fire time equals the poll time is due, so the one at three minutes is
    // delivered along with the two before it.
    service.Poll(now.AddMinutes(3));
    EXPECT_EQ(delivered, (std::vector<std::string>{"first", "second", "third"}));
    // Polling again must not repeat the three already delivered, and the entry at nine minutes is
    // still not due.
    service.Poll(now.AddMinutes(4));
    EXPECT_EQ(delivered.size(), 3u);
    ASSERT_EQ(service.Scheduled().size(), 1u);
    // The file must have been updated by Poll: a reader started at the original time would list
    // four entries if the delivered ones were still stored.
    EXPECT_EQ(LocalNotificationService(DataDir(), now).Scheduled().size(), 1u);
}

TEST_F(LocalNotificationServiceTest, HandlerRemovedDuringADeliveryIsNotCalledAgain) {
    const DateTime now = Clock().Now();
    LocalNotificationService service(DataDir(), now);
    int firstCalls = 0;
    int secondCalls = 0;
    // Declared before the first handler because that lambda captures it by reference. It gets its
    // real token below, before Poll runs any handler.
    NotificationService::HandlerToken second = 0;
    // Runs first and removes the other handler in the middle of a delivery. With two notifications
    // due it runs twice, so the second removal uses a token that is already gone and must do no
    // harm.
    service.AddReceivedHandler([&](const ReceivedNotification&) {
        ++firstCalls;
        service.RemoveReceivedHandler(second);
    });
    second = service.AddReceivedHandler([&](const ReceivedNotification&) { ++secondCalls; });
    service.ScheduleNotification(At(now), "c");
    service.ScheduleNotification(At(now), "c");
    service.Poll(now);
    EXPECT_EQ(firstCalls, 2);
    // Zero, not one: the removal takes effect within the delivery already under way, not just from
    // the next notification on.
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(LocalNotificationServiceTest, UnreadableFileIsSetAsideAndTheScheduleStartsEmpty) {
    // The first is not JSON at all; the other two parse but are not objects. All of them count as
    // unreadable.
    const char* contents[] = {"{not json", "[]", "\"text\""};
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        // Files set aside in an earlier round are removed first, so the count of one below belongs
        // to this content.
        for (const auto& old : SetAside())
            std::filesystem::remove(old);
        // The unnamed stream closes at the end of the statement, so the content is on disk before
        // the service reads it. It also replaces the schedule saved by the round before.
        std::ofstream(File()) << content;
        LogLines().Clear();

        LocalNotificationService service(DataDir(), Clock().Now());
        EXPECT_TRUE(service.Scheduled().empty());
        EXPECT_EQ(SetAside().size(), 1u) << "the broken file is kept beside";
        EXPECT_FALSE(ErrorLines().empty());
        EXPECT_EQ(service.ScheduleNotification(At(Clock().Now().AddMinutes(5)), "c"), 1);
    }
}

TEST_F(LocalNotificationServiceTest, MalformedEntriesAreDroppedAndTheRestKept) {
    std::ofstream(File()) << R"({"nextId": 9, "scheduled": [
        {"id": 4, "channel": "c", "title": "ok", "text": "t", "fireTime": "2026-06-15T13:00:00",
         "payload": "p", "autoCancel": true},
        {"id": "five", "fireTime": "2026-06-15T13:00:00"},
        {"id": 6, "fireTime": "tomorrow"},
        {"id": -1, "fireTime": "2026-06-15T13:00:00"},
        {"id": 4, "title": "twin", "fireTime": "2026-06-16T13:00:00"},
        {"id": 4, "title": "twin shown", "fireTime": "2026-06-16T13:00:00", "delivered": true},
        7
    ]})";
    LocalNotificationService service(DataDir(), Clock().Now());
    ASSERT_EQ(service.Scheduled().size(), 1u);
    EXPECT_EQ(service.Scheduled()[0].id, 4);
    EXPECT_EQ(service.Scheduled()[0].notification.title, "ok");
    EXPECT_EQ(ErrorCount("schedules identifier 4 twice"), 2u);
    EXPECT_EQ(service.ScheduleNotification(At(Clock().Now().AddMinutes(5)), "c"), 9);
    // The file written back holds each identifier once.
    LocalNotificationService again(DataDir(), Clock().Now());
    EXPECT_EQ(again.ScheduledJson(), service.ScheduledJson());
}

// A channel given twice is the first one's, as the waiter reads it: the
// importance the game writes back is the one the desktop was shown with.
TEST_F(LocalNotificationServiceTest, AChannelGivenTwiceIsTheFirstOne) {
    std::ofstream(File()) << R"({"nextId": 1, "channels": [
        {"id": "c", "name": "first", "importance": "low"},
        {"id": "c", "name": "twin", "importance": "high"}
    ], "scheduled": []})";
    {
        LocalNotificationService service(DataDir(), Clock().Now());
        EXPECT_EQ(ErrorCount("lists the channel \"c\" twice"), 1u);
        service.ScheduleNotification(At(Clock().Now().AddMinutes(5)), "c");
    }
    const auto written = NotificationFile::Read(DataDir());
    ASSERT_TRUE(written);
    ASSERT_EQ(written->channels.size(), 1u);
    EXPECT_EQ(written->channels[0].name, "first");
    EXPECT_EQ(written->channels[0].importance, NotificationImportance::low);
}

// An edited file: numbers far out of range, floats, members of the wrong type.
// Nothing may throw or convert out of range (the sanitizer build checks);
// what cannot be read is dropped with an error line and the ids stay unique.
TEST_F(LocalNotificationServiceTest, NumbersAndMembersOfTheWrongKindAreCheckedBeforeUse) {
    // The one good entry of the first case. That case's counter is unusable, so the next id falls
    // back to one past the highest kept id: 4 gives 5.
    const char* entry = R"({"id": 4, "fireTime": "2026-06-15T13:00:00", "channel": "c"})";
    struct Case {
        std::string file;
        std::size_t scheduled;  // entries kept
        int nextId;             // given to the next schedule
        bool error;
    };
    // With no entry kept and no usable counter, ids start at 1. In the last case the entry with id
    // 2 is kept in spite of its badly typed members, so the next id is 3 and no error is logged:
    // only a bad id, fire time or counter is an error here.
    const Case cases[] = {
        {R"({"nextId": 3e30, "scheduled": [)" + std::string(entry) + "]}", 1, 5, true},
        {R"({"nextId": -3e30})", 0, 1, true},
        {R"({"nextId": 2.5})", 0, 1, true},
        {R"({"nextId": "7"})", 0, 1, true},
        {R"({"nextId": 18446744073709551615})", 0, 1, true},
        {R"({"nextId": -9223372036854775808})", 0, 1, true},
        {R"({"nextId": 2147483647})", 0, 1, false},  // the last id was given: wrap
        {R"({"nextId": 12})", 0, 12, false},
        {R"({"scheduled": [{"id": 1e40, "fireTime": "2026-06-15T13:00:00"},
                           {"id": 2147483647, "fireTime": "2026-06-15T13:00:00"},
                           {"id": 18446744073709551615, "fireTime": "2026-06-15T13:00:00"}]})",
         0, 1, true},
        {R"({"scheduled": [{"id": 2, "fireTime": "2026-06-15T13:00:00", "title": 5,
                            "text": null, "channel": [], "autoCancel": "yes", "payload": {}}],
             "channels": [{"id": "c", "name": 3, "importance": 1e99, "canShowBadge": 2}]})",
         1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove(File());
        std::ofstream(File()) << c.file;
        LogLines().Clear();
        LocalNotificationService service(DataDir(), Clock().Now());
        EXPECT_EQ(service.Scheduled().size(), c.scheduled);
        bool logged = false;
        for (const auto& line : LogLines().Lines())
            logged = logged || line.level == LogLevel::Error;
        EXPECT_EQ(logged, c.error);
        // Scheduling also saves, so each round leaves a rewritten file behind. The checks after
        // the loop read the one from the last round.
        EXPECT_EQ(service.ScheduleNotification(At(Clock().Now().AddMinutes(5)), "c"), c.nextId);
    }
    // Wrong types read as empty, never as a throw.
    LocalNotificationService service(DataDir(), Clock().Now());
    // Two entries: id 2 from the last case and the one scheduled at the end of its round. The case
    // with the badly typed members must therefore stay last in the table.
    ASSERT_EQ(service.Scheduled().size(), 2u);
    EXPECT_EQ(service.Scheduled()[0].notification.title, "");
    EXPECT_FALSE(service.Scheduled()[0].notification.autoCancel);
    ASSERT_TRUE(service.Channel("c"));
    EXPECT_EQ(service.Channel("c")->name, "");
    EXPECT_FALSE(service.Channel("c")->canShowBadge);
}

TEST_F(LocalNotificationServiceTest, FailedSaveIsLoggedAndTheScheduleStaysInMemory) {
    LocalNotificationService service(DataDir(), Clock().Now());
    // Returning true makes the write fail at that step. Only the rename fails, so the earlier
    // steps still run, and the real file must not appear.
    Files::SetFaultInjector([](Files::WriteStep step, const std::filesystem::path&) {
        return step == Files::WriteStep::Rename;
    });
    const int id = service.ScheduleNotification(At(Clock().Now().AddMinutes(5)), "c");
    // A failed save does not fail the call: the id is given out and the entry stays pending in
    // memory.
    EXPECT_EQ(id, 1);
    EXPECT_EQ(service.Scheduled().size(), 1u);
    EXPECT_GE(ErrorCount("cannot save the schedule"), 1u);
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(LocalNotificationServiceTest, ScheduledJsonListsEachEntryOnOneLine) {
    LocalNotificationService service(DataDir(), Clock().Now());
    EXPECT_EQ(service.ScheduledJson(), "[]");
    // The quotes in the title and the payload are there to show that both are escaped in the
    // output.
    service.ScheduleNotification(Notification{"We need \"food\"", "Eat", Local(2026, 6, 15, 18, 30),
                                              true, R"({"type":"growingToStable"})"},
                                 "population_alert");
    // The payload is written as a string holding JSON, not as a nested object, hence its escaped
    // inner quotes. The adjacent literals join into one line.
    EXPECT_EQ(
        service.ScheduledJson(),
        R"([{"id":1,"title":"We need \"food\"","text":"Eat","fireTime":"2026-06-15T18:30:00",)"
        R"("channel":"population_alert","payload":"{\"type\":\"growingToStable\"}"}])");
}

TEST_F(LocalNotificationServiceTest, WithoutADataDirectoryNothingIsWritten) {
    // An empty directory turns storage off, while scheduling goes on in memory.
    LocalNotificationService service({}, Clock().Now());
    service.ScheduleNotification(At(Clock().Now().AddMinutes(5)), "c");
    EXPECT_EQ(service.Scheduled().size(), 1u);
    EXPECT_TRUE(service.File().empty());
    // This File() is the fixture's path, not the service's: it checks that nothing was written to
    // the data directory either.
    EXPECT_FALSE(std::filesystem::exists(File()));
}

}  // namespace
}  // namespace Tarvic::Platform
