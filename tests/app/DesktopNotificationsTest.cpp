// The population alert on a desktop, with the built programs: the game
// schedules it and quits, tarvic-notify shows it on a notification server of
// our own (tests/support/notification_server.py, on a session bus that each
// test starts with dbus-run-session), and a click opens the game from it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/backends/NotificationFile.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

namespace fs = std::filesystem;
using Testing::Eventually;
using namespace std::chrono_literals;
using Json = nlohmann::json;
namespace NotificationFile = Platform::NotificationFile;

using Testing::Slurp;

// A file of /proc, read with plain system calls: its process may end while
// it is read, which a stream reports by throwing.
std::string ReadProcFile(const fs::path& file) {
    std::string text;
    // A process that has already ended gives an empty text, which matches no program in Running().
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    // Read until nothing more comes, because files in /proc do not tell their length. Appending
    // with a length keeps the null bytes that separate the arguments in "cmdline".
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return text;
}

class DesktopNotificationsTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
#if !defined(TARVIC_GAME_PATH) || !defined(TARVIC_NOTIFY_PATH)
        GTEST_SKIP() << "the game is not built";
#else
        // The programs play in the terminal, on universal time like this test.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("TZ", "UTC", 1);
        Platform::RefreshTimeZone();
        scratch = DataDir() / "scratch";
        data = DataDir() / "data";
        fs::create_directories(scratch);
        fs::create_directories(data);
        StartBus();
#endif
    }

    void TearDown() override {
        // A waiter is meant to outlive the game that started it, so it would also outlive the
        // test. Waiters() finds those on this test's directory alone, and other tests running
        // beside it are left in peace.
        for (const pid_t waiter : Waiters())
            ::kill(waiter, SIGTERM);
        StopBus();
        TestEnvironment::TearDown();
    }

    // dbus-run-session runs the server; the session ends when it quits.
    void StartBus() {
        // The server appends the calls it hears to this file, one JSON object a line; Calls()
        // reads them back.
        record = scratch / "calls.jsonl";
        const fs::path ready = scratch / "bus-address";
        const std::string server =
            std::string(TARVIC_SOURCE_DIR) + "/tests/support/notification_server.py";
        bus = ::fork();
        ASSERT_GE(bus, 0);
        // The child leads a process group of its own, so that StopBus() can end the session with
        // everything it started. If exec fails, _exit leaves without running the test program's
        // own exit handlers.
        if (bus == 0) {
            ::setpgid(0, 0);
            // The daemon's complaints (fd limits in a container) go to a file.
            const fs::path log = scratch / "bus.log";
            if (std::FILE* out = std::fopen(log.c_str(), "w"))
                ::dup2(::fileno(out), STDERR_FILENO);
            ::execl("/usr/bin/dbus-run-session", "dbus-run-session", "--", "/usr/bin/python3",
                    server.c_str(), record.c_str(), ready.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The address file is the sign that the server is up. A child that could not start shows
        // here too, as ten seconds without the file.
        ASSERT_TRUE(Eventually([&] { return fs::exists(ready); }))
            << "the test notification server did not start (dbus-run-session, python3-dbus)";
        std::string address = Slurp(ready);
        // The line end must go, or it would become part of the address in the environment.
        while (!address.empty() && (address.back() == '\n'))
            address.pop_back();
        // Kept because some tests point the environment at a bus that does not exist and have to
        // find the way back.
        busAddress = address;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }

    void StopBus() {
        // Also a guard for the calls below: with -1, waitpid would wait for any child and
        // kill(-bus) would aim at process 1.
        if (bus <= 0)
            return;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), 1);
        // The address was put back just above, since gdbus finds the session through it and the
        // test may have left another one there.
        ServerCall("Quit", {});
        int status = 0;
        // Polled with WNOHANG so that a server that hangs costs five seconds and not the whole
        // run. After that the group is killed, and the second, blocking waitpid collects the
        // child.
        if (!Eventually([&] { return ::waitpid(bus, &status, WNOHANG) == bus; }, 5s)) {
            ::kill(-bus, SIGKILL);
            ::waitpid(bus, &status, 0);
        }
        // A second call then returns at once.
        bus = -1;
    }

    // A method of the server's test interface, through gdbus.
    void ServerCall(const std::string& method, const std::vector<std::string>& arguments) {
        std::vector<std::string> words{"call",          "--session",
                                       "--dest",        "org.freedesktop.Notifications",
                                       "--object-path", "/org/freedesktop/Notifications",
                                       "--method",      "org.tarvic.TestServer." + method};
        words.insert(words.end(), arguments.begin(), arguments.end());
        // gdbus needs the session address in the environment, so a test that has changed it must
        // restore it before calling this.
        const auto run = Testing::RunProgram("gdbus", words, Testing::ProgramOptions(scratch));
        EXPECT_EQ(run.status, 0) << method << ": " << run.errors;
    }

    // Every call the server heard of this kind.
    std::vector<Json> Calls(const std::string& kind) const {
        std::vector<Json> calls;
        std::ifstream file(record);
        for (std::string line; std::getline(file, line);) {
            // Parsed without exceptions: the server may be in the middle of a line while a test
            // polls. Such a line is dropped now and read whole on the next poll.
            Json call = Json::parse(line, nullptr, false);
            if (!call.is_discarded() && call.value("call", "") == kind)
                calls.push_back(std::move(call));
        }
        return calls;
    }

    std::vector<pid_t> Waiters() const {
        return Running(TARVIC_NOTIFY_PATH);
    }
    std::vector<pid_t> Games() const {
        return Running(fs::path(TARVIC_GAME_PATH).string());
    }

    // The processes of `program` on this test's data directory that run now.
    std::vector<pid_t> Running(const std::string& program) const {
        std::vector<pid_t> found;
        std::error_code ignored;
        for (const auto& process : fs::directory_iterator("/proc", ignored)) {
            const std::string name = process.path().filename().string();
            // Process directories have names made of digits alone; others, such as "self" or
            // "meminfo", are passed over.
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            // Arguments end with a null byte, the last one too, so after the replacement a space
            // follows each. That lets ".../data " match the whole argument and not ".../data2".
            std::string command = ReadProcFile(process.path() / "cmdline");
            std::replace(command.begin(), command.end(), '\0', ' ');
            // The program must be the first word. A shell that merely names the game's path in its
            // command is not counted.
            if (command.rfind(program + " ", 0) == 0 &&
                command.find(data.string() + " ") != std::string::npos)
                found.push_back(static_cast<pid_t>(std::stoi(name)));
        }
        return found;
    }

    // The game in the terminal, quitting at once.
    Testing::ProgramRun PlayAndQuit(std::vector<std::string> extra = {}) {
        // The command waits in a file, so the game reads "q" as soon as it asks for input.
        const fs::path input = scratch / "quit.txt";
        std::ofstream(input) << "q\n";
        std::vector<std::string> arguments{"--text", "--data-dir", data.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // When this returns the game has ended and has written its schedule. A waiter it started
        // may still be on its way, so tests poll for it.
        auto run = Testing::RunProgram(TARVIC_GAME_PATH, arguments,
                                       Testing::ProgramOptions(scratch).ReadingFrom(input));
        EXPECT_EQ(run.status, 0) << run.Text() << run.errors;
        return run;
    }

    // The built game on this data directory, reading `input` and writing all it
    // prints to `output`; with `videoDriver`, SDL's driver of that name. -1
    // when it could not be forked.
    pid_t StartGame(const std::string& options, const fs::path& input, const fs::path& output,
                    const char* videoDriver = nullptr) {
        const pid_t game = ::fork();
        if (game == 0) {
            if (videoDriver != nullptr)
                ::setenv("SDL_VIDEODRIVER", videoDriver, 1);
            const std::string command = "exec '" + std::string(TARVIC_GAME_PATH) + "' " + options +
                                        " --data-dir '" + data.string() + "' < '" + input.string() +
                                        "' > '" + output.string() + "' 2>&1";
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return game;
    }

    // The game in the terminal, its commands from a pipe: each a tap on the
    // button whose text begins so, its key read off the screen last printed;
    // then it quits.
    void PlayByKeys(const std::vector<std::string>& buttons) {
        const fs::path pipe = scratch / "keys";
        fs::remove(pipe);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const fs::path screen = scratch / "played.txt";
        const pid_t game = StartGame("--text", pipe, screen);
        ASSERT_GE(game, 0);
        std::ofstream commands(pipe);
        std::size_t seen = 0;
        for (const std::string& button : buttons) {
            std::string key;
            ASSERT_TRUE(Eventually([&] {
                const std::string shown = Slurp(screen);
                const auto at = shown.rfind("] " + button);
                if (at == std::string::npos || at < seen)
                    return false;
                const auto open = shown.rfind('[', at);
                key = shown.substr(open + 1, at - open - 1);
                seen = at;
                return true;
            })) << button
                << " is not on the screen:\n"
                << Slurp(screen);
            commands << key << std::endl;
        }
        commands << "q" << std::endl;
        commands.close();
        int status = 0;
        ASSERT_TRUE(Eventually([&] { return ::waitpid(game, &status, WNOHANG) == game; }));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(screen);
    }

    // The schedule file; a game that never scheduled wrote none.
    Json Schedule() const {
        const fs::path file = data / NotificationFile::FileName;
        // No file and an empty list look the same to callers, who can index "scheduled" in either
        // case.
        if (!fs::exists(file))
            return Json{{"scheduled", Json::array()}};
        return Json::parse(Slurp(file));
    }

    // Moves every scheduled alert to `seconds` from now, as a reschedule by
    // the game rewrites the file.
    void FireIn(double seconds, const std::string& title = "") {
        // Real time counts here, as the programs run on the system clock. A negative number puts
        // the alert in the past, and an empty title keeps the one it has.
        Json schedule = Schedule();
        for (auto& entry : schedule["scheduled"]) {
            entry["fireTime"] = Platform::SystemClock().Now().AddSeconds(seconds).ToIsoString();
            if (!title.empty())
                entry["title"] = title;
        }
        Write(schedule);
    }
    void Write(const Json& schedule) {
        const fs::path file = data / NotificationFile::FileName;
        // Written beside the file and then renamed over it. A rename within a directory replaces
        // the file in one step, so a waiter reading at that moment sees the old schedule or the
        // new one, not half of it.
        std::ofstream(fs::path(file.string() + ".new")) << schedule.dump(2);
        fs::rename(file.string() + ".new", file);
    }

    std::vector<std::string> AnalyticsNames() const {
        std::vector<std::string> names;
        // Before the first event there is no file; the stream then fails to open and the list is
        // empty.
        std::ifstream file(data / "analytics.jsonl");
        for (std::string line; std::getline(file, line);)
            names.push_back(Json::parse(line).value("name", ""));
        return names;
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    std::size_t LogLinesWith(const std::string& text) const {
        std::size_t count = 0;
        std::ifstream file(data / "tarvic.log");
        for (std::string line; std::getline(file, line);)
            count += line.find(text) != std::string::npos;
        return count;
    }

    // A stand-in for the game a click starts: the real one in the terminal,
    // its screen kept in `screen`.
    fs::path GameScript(const fs::path& screen) const {
        const fs::path script = scratch / "game.sh";
        std::ofstream(script) << "#!/bin/sh\necho \"$@\" > '" << screen.string() << ".args'\n"
                              << "echo \"$XDG_ACTIVATION_TOKEN $DESKTOP_STARTUP_ID\" > '"
                              << screen.string() << ".token'\n"
                              << "exec '" << TARVIC_GAME_PATH << "' --text \"$@\" > '"
                              << screen.string() << "' 2>&1\n";
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }

    // The schedule a game leaves, one alert `seconds` ahead; without a
    // waiter when the game plays off the bus.
    void ScheduleByHand(double seconds, bool withWaiter = true) {
        // With an address nobody listens on, the game finds no notification server and leaves the
        // schedule without a waiter.
        if (!withWaiter)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        PlayAndQuit();
        ::setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), 1);
        // After the game has quit, because it writes the schedule itself and would undo the new
        // time.
        FireIn(seconds);
    }

    fs::path scratch;
    fs::path data;
    fs::path record;
    // The process started by StartBus(), which is also the number of its process group; -1 while
    // there is none.
    pid_t bus = -1;
    std::string busAddress;
};

TEST_F(DesktopNotificationsTest, TheAlertArrivesOnceWhileNoGameRunsWithItsTextsIconAndName) {
    PlayAndQuit();
    // The game has ended; a waiter it started watches its schedule.
    ASSERT_TRUE(Eventually([&] { return Waiters().size() == 1; }));
    const Json entry = Schedule()["scheduled"].at(0);
    EXPECT_TRUE(Calls("Notify").empty()) << "not due yet";
    FireIn(2);

    ASSERT_TRUE(Eventually([&] { return !Calls("Notify").empty(); }));
    EXPECT_TRUE(Games().empty()) << "no game runs";
    std::this_thread::sleep_for(3s);
    const auto shown = Calls("Notify");
    ASSERT_EQ(shown.size(), 1u) << "exactly once";
    const Json& call = shown[0];
    EXPECT_EQ(call["summary"], entry["title"]);
    EXPECT_EQ(call["summary"], "The Tribe Has Stopped Growing");
    EXPECT_EQ(call["body"], entry["text"]);
    EXPECT_EQ(call["app_icon"], "tarvic");
    EXPECT_EQ(call["app_name"], "Tarvic");
    EXPECT_EQ(call["hints"]["desktop-entry"], "org.tarvic.tarvic");
    EXPECT_EQ(call["hints"]["urgency"], 0) << "low, as the channel asks";
    EXPECT_NE(std::find(call["actions"].begin(), call["actions"].end(), "default"),
              call["actions"].end());
    EXPECT_TRUE(Schedule()["scheduled"].at(0).value("delivered", false));

    // Once it closed, nothing is left and the waiter ends.
    ServerCall("Expire", {std::to_string(call["id"].get<int>())});
    EXPECT_TRUE(Eventually([&] { return Waiters().empty(); }));
    EXPECT_EQ(Calls("Notify").size(), 1u);

    // The next start takes it as shown while closed.
    PlayAndQuit();
    EXPECT_EQ(LogLinesWith("was shown while the game was closed"), 1u);
}

// The player logs out with a warning scheduled and back in: the waiter of
// the first session (whose bus is gone) keeps no lock from the second's, and
// the warning arrives on the desktop of the session that lives.
TEST_F(DesktopNotificationsTest, TheWarningFollowsTheLiveDesktopSession) {
    PlayAndQuit();
    ASSERT_TRUE(Eventually([&] { return Waiters().size() == 1; }));
    // Once it holds its lock.
    ASSERT_TRUE(Eventually([&] { return NotificationFile::ReadWaiter(data).has_value(); }));
    const auto first = NotificationFile::ReadWaiter(data);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bus, busAddress) << "the waiter records the bus it serves";
    const std::string firstBus = busAddress;
    StopBus();
    fs::remove(record);
    fs::remove(scratch / "bus-address");
    ASSERT_NO_FATAL_FAILURE(StartBus());
    ASSERT_NE(busAddress, firstBus);

    PlayAndQuit();
    FireIn(2);
    ASSERT_TRUE(Eventually([&] { return !Calls("Notify").empty(); }, 30s))
        << Slurp(data / "tarvic.log");
    // One waiter stays (one started while another was taking the lock ends).
    EXPECT_TRUE(Eventually([&] { return Waiters().size() == 1; }));
    EXPECT_TRUE(Eventually([&] {
        const auto second = NotificationFile::ReadWaiter(data);
        return second && second->bus == busAddress;
    })) << Slurp(data / NotificationFile::WaiterBusName);
}

// Removed with its package (here: its program file deleted), a waiter that
// sleeps towards a far warning ends at its next look.
TEST_F(DesktopNotificationsTest, AWaiterWhoseProgramIsRemovedEnds) {
    ScheduleByHand(3600, false);
    const fs::path copy = scratch / "bin" / "tarvic-notify";
    fs::create_directories(copy.parent_path());
    fs::copy_file(TARVIC_NOTIFY_PATH, copy);
    const auto started = Testing::RunProgram(copy.string(), {"--data-dir", data.string()},
                                             Testing::ProgramOptions(scratch));
    EXPECT_EQ(started.status, 0) << started.errors;
    ASSERT_TRUE(Eventually([&] { return Running(copy.string()).size() == 1; }));
    fs::remove(copy);
    // Any look at the data directory is its next look.
    FireIn(3600);
    EXPECT_TRUE(Eventually([&] { return Running(copy.string()).empty(); }))
        << Slurp(data / "tarvic.log");
    for (const pid_t left : Running(copy.string()))
        ::kill(left, SIGTERM);
    EXPECT_EQ(LogLinesWith("was removed; ending"), 1u);
}

TEST_F(DesktopNotificationsTest, ACancelBeforeTheFireTimeShowsNothingAndARescheduleOnlyTheNewOne) {
    PlayAndQuit();
    ASSERT_TRUE(Eventually([&] { return Waiters().size() == 1; }));
    FireIn(3);
    // The game's cancel empties the schedule.
    Json schedule = Schedule();
    const Json old = schedule["scheduled"].at(0);
    schedule["scheduled"] = Json::array();
    Write(schedule);
    // An emptied schedule has to end the waiter, not just silence it.
    EXPECT_TRUE(Eventually([&] { return Waiters().empty(); })) << "nothing left to wait for";
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(Calls("Notify").empty());

    // A reschedule: the old one goes, a new one comes with the next id.
    PlayAndQuit();
    ASSERT_TRUE(Eventually([&] { return Waiters().size() == 1; }));
    FireIn(3, "old");
    schedule = Schedule();
    Json renewed = schedule["scheduled"].at(0);
    // With an old id of 1 the new alert gets 2 and nextId becomes 3, as if the game had scheduled
    // it. The titles tell which of the two was shown.
    renewed["id"] = renewed["id"].get<int>() + 1;
    renewed["title"] = "new";
    renewed["fireTime"] = Platform::SystemClock().Now().AddSeconds(2).ToIsoString();
    schedule["scheduled"] = Json::array({renewed});
    schedule["nextId"] = renewed["id"].get<int>() + 1;
    Write(schedule);
    ASSERT_TRUE(Eventually([&] { return !Calls("Notify").empty(); }));
    // The old alert was due three seconds after it was set. This pause carries the test past that
    // time, so it would have shown by now.
    std::this_thread::sleep_for(3s);
    const auto shown = Calls("Notify");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["summary"], "new");
}

TEST_F(DesktopNotificationsTest, TwoGamesQuittingInARowLeaveOneWaiter) {
    PlayAndQuit();
    PlayAndQuit();
    ASSERT_TRUE(Eventually([&] { return !Waiters().empty(); }));
    // The one that finds the lock taken ends once it has looked, which takes
    // a while on a loaded machine; the other stays.
    EXPECT_TRUE(Eventually([&] { return Waiters().size() == 1; }))
        << Waiters().size() << " waiters";
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Waiters().size(), 1u);
    EXPECT_TRUE(Platform::FileLock::IsHeld(data / NotificationFile::WaiterLockName));
}

TEST_F(DesktopNotificationsTest, AClickStartsTheGameFromTheAlert) {
    ScheduleByHand(2, false);
    EXPECT_TRUE(Waiters().empty());
    // A waiter that starts the game in the terminal, to read its screen.
    const fs::path screen = scratch / "screen.txt";
    const auto start = Testing::RunProgram(
        TARVIC_NOTIFY_PATH, {"--data-dir", data.string(), "--game", GameScript(screen).string()},
        Testing::ProgramOptions(scratch));
    ASSERT_EQ(start.status, 0) << start.errors;
    ASSERT_TRUE(Eventually([&] { return !Calls("Notify").empty(); }));
    const Json entry = Schedule()["scheduled"].at(0);
    EXPECT_TRUE(AnalyticsNames().empty() || !Has(AnalyticsNames(), "notification_opened"));

    ServerCall("Click", {std::to_string(Calls("Notify")[0]["id"].get<int>()), "default"});
    ASSERT_TRUE(Eventually([&] { return Has(AnalyticsNames(), "notification_opened"); }))
        << Slurp(data / "tarvic.log") << Slurp(screen) << Slurp(record);
    ASSERT_TRUE(Eventually([&] { return Slurp(screen).find("CLOSE") != std::string::npos; }));
    EXPECT_EQ(Slurp(fs::path(screen.string() + ".args")),
              "--data-dir " + data.string() + " --notification " +
                  std::to_string(entry["id"].get<int>()) + "\n");
    // The desktop's activation token, for the window to come to the front.
    const std::string token =
        "tarvic-test-token-" + std::to_string(Calls("Notify")[0]["id"].get<int>());
    EXPECT_EQ(Slurp(fs::path(screen.string() + ".token")), token + " " + token + "\n");
    EXPECT_NE(Slurp(screen).find("We need more food!"), std::string::npos) << "the alert pop-up:\n"
                                                                           << Slurp(screen);
    // Over the guide, which this player had not finished: the alert's close
    // is what a tap reaches, not the guide's next step.
    const std::string shown = Slurp(screen);
    EXPECT_NE(shown.find("Seek Knowledge"), std::string::npos) << "the guide is there:\n" << shown;
    EXPECT_NE(shown.find("[-] NEXT"), std::string::npos) << shown;
    EXPECT_NE(shown.find("[1] CLOSE"), std::string::npos) << shown;
    const auto names = AnalyticsNames();
    const auto opened = std::find(names.begin(), names.end(), "notification_opened");
    ASSERT_NE(opened, names.end());
    ASSERT_NE(opened + 1, names.end());
    EXPECT_EQ(*(opened + 1), "notification_opened_pops_alert_growingToStable");
    EXPECT_EQ(LogLinesWith("population alert: growingToStable"), 1u);
}

// A research under way when the game quits: its warning arrives on the
// desktop while the game is closed, worded as the game worded it, and a click
// starts the game on the technology screen, at that research.
TEST_F(DesktopNotificationsTest, AFinishedResearchArrivesWhileClosedAndItsClickOpensItsScreen) {
    std::ofstream(data / "settings.json")
        << R"({"tutorial_finished":1,"notifications_research_enabled":1})";
    // The technologies, the research on the card they open at, quit; the
    // keys read off the screen as a player would. Off the bus, so that the
    // waiter below is the one that shows it.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    PlayByKeys({"TECHNOLOGIES", "RESEARCH"});
    ::setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), 1);
    Json schedule = Schedule();
    Json* research = nullptr;
    for (auto& entry : schedule["scheduled"]) {
        if (entry["payload"] == R"({"type":"research","record":"gathering"})")
            research = &entry;
    }
    ASSERT_NE(research, nullptr) << schedule.dump(2);
    EXPECT_EQ((*research)["title"], "The Tribe Has Discovered Gathering");
    EXPECT_EQ((*research)["action"], "Open Tarvic");
    const int id = (*research)["id"].get<int>();
    (*research)["fireTime"] = Platform::SystemClock().Now().AddSeconds(2).ToIsoString();
    research->erase("fireTimeUtc");
    Write(schedule);

    const fs::path screen = scratch / "screen.txt";
    const auto start = Testing::RunProgram(
        TARVIC_NOTIFY_PATH, {"--data-dir", data.string(), "--game", GameScript(screen).string()},
        Testing::ProgramOptions(scratch));
    ASSERT_EQ(start.status, 0) << start.errors;
    ASSERT_TRUE(Eventually([&] { return !Calls("Notify").empty(); })) << Slurp(data / "tarvic.log");
    const Json call = Calls("Notify").at(0);
    EXPECT_EQ(call["summary"], "The Tribe Has Discovered Gathering");
    EXPECT_EQ(call["body"], "Choose what the wise ones study next.");
    EXPECT_EQ(call["actions"], Json::array({"default", "Open Tarvic"}));
    EXPECT_TRUE(Games().empty()) << "no game runs";

    ServerCall("Click", {std::to_string(call["id"].get<int>()), "default"});
    ASSERT_TRUE(Eventually([&] { return Has(AnalyticsNames(), "notification_opened"); }))
        << Slurp(data / "tarvic.log") << Slurp(screen);
    EXPECT_TRUE(Has(AnalyticsNames(), "notification_opened_finished_research"));
    EXPECT_EQ(Slurp(fs::path(screen.string() + ".args")),
              "--data-dir " + data.string() + " --notification " + std::to_string(id) + "\n");
    // The technology screen, on the card of that research.
    ASSERT_TRUE(Eventually([&] {
        const std::string shown = Slurp(screen);
        return shown.find("TECHNOLOGIES\n[1] X") != std::string::npos &&
               shown.find("Gathering\nBerries, roots") != std::string::npos;
    })) << Slurp(screen);
    EXPECT_EQ(LogLinesWith(R"(opened: {"type":"research","record":"gathering"})"), 1u)
        << Slurp(data / "tarvic.log");
    EXPECT_EQ(Calls("Notify").size(), 1u) << "shown once";
}

TEST_F(DesktopNotificationsTest, AClickWhileTheGameRunsIsHandledByThatGame) {
    ScheduleByHand(2);
    ASSERT_TRUE(Eventually([&] { return !Calls("Notify").empty(); }));
    // The player starts the game; it reads its commands from a pipe held open.
    const fs::path pipe = scratch / "commands";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path screen = scratch / "screen.txt";
    const pid_t game = StartGame("--text", pipe, screen);
    ASSERT_GE(game, 0);
    std::ofstream commands(pipe);
    ASSERT_TRUE(Eventually([&] {
        return Slurp(screen).find("Population") != std::string::npos &&
               Platform::FileLock::IsHeld(data / NotificationFile::GameLockName);
    }));
    EXPECT_FALSE(Has(AnalyticsNames(), "notification_opened"));

    ServerCall("Click", {std::to_string(Calls("Notify")[0]["id"].get<int>()), "default"});
    EXPECT_TRUE(Eventually([&] { return Has(AnalyticsNames(), "notification_opened"); }));
    EXPECT_TRUE(
        Eventually([&] { return Slurp(screen).find("We need more food!") != std::string::npos; }));
    EXPECT_EQ(LogLinesWith("clicked; the running game opens it"), 1u) << Slurp(data / "tarvic.log");
    EXPECT_EQ(LogLinesWith("clicked; starting the game"), 0u);

    commands << "q" << std::endl;
    commands.close();
    int status = 0;
    ASSERT_TRUE(Eventually([&] { return ::waitpid(game, &status, WNOHANG) == game; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(screen);
}

// The same click while the game plays in a window (SDL's offscreen driver
// here): the window comes forward, restored if it was minimised.
TEST_F(DesktopNotificationsTest, AClickWhileTheWindowGamePlaysBringsTheWindowForward) {
    ScheduleByHand(2);
    ASSERT_TRUE(Eventually([&] { return !Calls("Notify").empty(); }));
    const fs::path screen = scratch / "window.txt";
    const pid_t game = StartGame("", "/dev/null", screen, "offscreen");
    ASSERT_GE(game, 0);
    ASSERT_TRUE(Eventually([&] {
        return Platform::FileLock::IsHeld(data / NotificationFile::GameLockName);
    })) << Slurp(screen);
    ServerCall("Click", {std::to_string(Calls("Notify")[0]["id"].get<int>()), "default"});
    EXPECT_TRUE(Eventually([&] { return Has(AnalyticsNames(), "notification_opened"); }));
    EXPECT_TRUE(Eventually([&] {
        return LogLinesWith("a click on the desktop's notification asked for this window") == 1;
    })) << Slurp(data / "tarvic.log");
    ::kill(game, SIGTERM);
    int status = 0;
    ASSERT_TRUE(Eventually([&] { return ::waitpid(game, &status, WNOHANG) == game; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(screen);
}

TEST_F(DesktopNotificationsTest, WithoutASessionBusTheScheduleWaitsForTheNextStart) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (scratch / "no-bus").string()).c_str(), 1);
    PlayAndQuit();
    EXPECT_EQ(LogLinesWith("no desktop notification server"), 1u) << Slurp(data / "tarvic.log");
    // Time for a waiter to appear, if the game had wrongly started one.
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(Waiters().empty());
    ASSERT_EQ(Schedule()["scheduled"].size(), 1u) << "kept";

    // Due while closed: the next start lists it, as it always did.
    FireIn(-60);
    PlayAndQuit();
    // The words differ from those for an alert a waiter delivered: this one fell due with nobody
    // there to show it.
    EXPECT_EQ(LogLinesWith("fired while the game was closed"), 1u);
    // Read from the server's file, so it holds although the environment still names the wrong bus.
    // StopBus() puts the address back.
    EXPECT_TRUE(Calls("Notify").empty());
}

TEST_F(DesktopNotificationsTest, SwitchedOffNothingIsScheduledAndNoWaiterStarts) {
    PlayAndQuit({"--notifications", "off"});
    // Started again without the option: the choice has to come from the settings file, not from
    // the command line.
    PlayAndQuit();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(Waiters().empty());
    EXPECT_TRUE(Schedule()["scheduled"].empty());
    // The fallback of -1 keeps an absent key from passing for "off".
    EXPECT_EQ(Json::parse(Slurp(data / "settings.json")).value("notifications_enabled", -1), 0);

    // Switching back on must schedule the alert in the same run, with no second start needed.
    PlayAndQuit({"--notifications", "on"});
    EXPECT_EQ(Schedule()["scheduled"].size(), 1u);
    EXPECT_TRUE(Eventually([&] { return Waiters().size() == 1; }));
}

}  // namespace
}  // namespace Tarvic
