#pragma once

// A real X server (Xvfb) of a given screen size for the tests of the built
// game's window, with a window manager where the test needs one (openbox),
// and the game started on it. Everything started is ended with the object.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ProgramRun.h"

namespace Tarvic::Testing {

// A process of ours, ended (and reaped) with the test.
struct Child {
    pid_t pid = -1;

    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }

    // SIGTERM, then SIGKILL when it has not ended within `limit`; its exit
    // status, or -1 when it had to be killed or was not running.
    int Stop(std::chrono::seconds limit = std::chrono::seconds(4)) {
        using namespace std::chrono_literals;
        if (pid <= 0)
            return -1;
        ::kill(pid, SIGTERM);
        int status = 0;
        for (auto waited = 0ms; waited < limit; waited += 20ms) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        pid = -1;
        return -1;
    }
};

class XDisplay {
public:
    // Call with ASSERT_NO_FATAL_FAILURE.
    void Start(const std::string& screen, bool windowManager,
               const std::filesystem::path& scratch) {
        using namespace std::chrono_literals;
        scratch_ = scratch;
        std::filesystem::create_directories(scratch_);
        // Xvfb picks a free display and writes its number to a pipe.
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        server_.pid = ::fork();
        ASSERT_GE(server_.pid, 0);
        if (server_.pid == 0) {
            ::close(pipeEnds[0]);
            const std::string fd = std::to_string(pipeEnds[1]);
            std::freopen("/dev/null", "w", stderr);
            const std::string depth = screen + "x24";
            ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp",
                    "-screen", "0", depth.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        std::string number;
        char c;
        while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipeEnds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start (package xvfb)";
        display_ = ":" + number;
        if (!windowManager)
            return;
        // Now and then, on a loaded machine, an openbox never names itself;
        // a second one does. Its own words are kept for the failure.
        const auto log = scratch_ / "openbox.log";
        bool ready = false;
        for (int attempt = 0; attempt < 3 && !ready; ++attempt) {
            manager_.Stop();
            manager_.pid = ::fork();
            ASSERT_GE(manager_.pid, 0);
            if (manager_.pid == 0) {
                ::setenv("DISPLAY", display_.c_str(), 1);
                std::freopen("/dev/null", "r", stdin);
                std::freopen(log.c_str(), "w", stdout);
                std::freopen(log.c_str(), "a", stderr);
                ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            // The manager is there once it has named itself on the root window.
            ready = WaitFor(
                [this] {
                    return X("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
                           std::string::npos;
                },
                10s);
        }
        ASSERT_TRUE(ready)
            << "openbox did not start (package openbox): "
            << RunProgram("/bin/cat", {log.string()}, ProgramOptions(scratch_)).Text();
    }

    const std::string& Name() const { return display_; }

    // What an X tool (x11-utils, wmctrl) prints on this display, with its errors.
    std::string X(const std::string& tool, const std::vector<std::string>& arguments) const {
        std::vector<std::string> all{"DISPLAY=" + display_, tool};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunProgram("/usr/bin/env", all, ProgramOptions(scratch_).MergingErrors()).Text();
    }

    // Starts `program` on this display with `arguments`, its output in `log`,
    // without a session bus or sound.
    void Launch(Child& child, const std::string& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& log) const {
        child.pid = ::fork();
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            ::setenv("DISPLAY", display_.c_str(), 1);
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("SDL_VIDEODRIVER");
            ::unsetenv("SDL_VIDEO_X11_WMCLASS");
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
            std::freopen("/dev/null", "r", stdin);
            std::freopen(log.c_str(), "w", stdout);
            std::freopen(log.c_str(), "a", stderr);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }

    // Polls `done` until it holds or `limit` has passed.
    static bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
        using namespace std::chrono_literals;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (done())
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return done();
    }

private:
    std::filesystem::path scratch_;
    std::string display_;
    // Ended in reverse order: the manager before its server.
    Child server_;
    Child manager_;
};

}  // namespace Tarvic::Testing
