#pragma once

// A real X server (Xvfb) of a given screen size for the tests of the built
// game's window, with a window manager where the test needs one (openbox),
// and the game started on it. Everything started is ended with the object.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
    // In a forked child: `fd` reads or writes `path`.
    static void Redirect(int fd, const char* path, int flags) {
        const int opened = ::open(path, flags, 0644);
        if (opened < 0)
            return;
        ::dup2(opened, fd);
        ::close(opened);
    }

    // Call with ASSERT_NO_FATAL_FAILURE.
    void Start(const std::string& screen, bool windowManager,
               const std::filesystem::path& scratch) {
        using namespace std::chrono_literals;
        scratch_ = scratch;
        std::filesystem::create_directories(scratch_);
        // Xvfb picks a free display and writes its number to a pipe; what it
        // says is kept for a start that fails.
        const std::string number = StartServer(screen);
        ASSERT_FALSE(number.empty())
            << "Xvfb did not start (package xvfb):\n"
            << RunProgram("/bin/cat", {(scratch_ / "xvfb.txt").string()}, ProgramOptions(scratch_))
                   .Text();
        display_ = ":" + number;
        if (!windowManager)
            return;
        // The manager is there once it has named itself on the root window;
        // one that could not open the display (a server of another test just
        // gone from that number), or that has not named itself in ten seconds
        // on a loaded machine, is started again.
        auto started = std::chrono::steady_clock::now();
        const bool ready = WaitFor(
            [this, &started] {
                if (manager_.pid > 0 && std::chrono::steady_clock::now() - started > 10s)
                    manager_.Stop();
                if (manager_.pid > 0 && ::waitpid(manager_.pid, nullptr, WNOHANG) == manager_.pid)
                    manager_.pid = -1;
                if (manager_.pid <= 0) {
                    StartManager();
                    started = std::chrono::steady_clock::now();
                }
                return X("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
                       std::string::npos;
            },
            90s);
        ASSERT_TRUE(ready) << "openbox did not start (package openbox) on " << display_ << ":\n"
                           << X("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}) << "\n"
                           << RunProgram("/bin/cat", {(scratch_ / "openbox.txt").string()},
                                         ProgramOptions(scratch_))
                                  .Text();
    }

    const std::string& Name() const { return display_; }

    // The display number of a new server, or empty when it ended first.
    std::string StartServer(const std::string& screen) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return "";
        server_.pid = ::fork();
        if (server_.pid < 0)
            return "";
        if (server_.pid == 0) {
            ::close(pipeEnds[0]);
            const std::string fd = std::to_string(pipeEnds[1]);
            Redirect(STDERR_FILENO, (scratch_ / "xvfb.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND);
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
        if (number.empty())
            server_.Stop();
        return number;
    }

    void StartManager() {
        manager_.pid = ::fork();
        if (manager_.pid == 0) {
            ::setenv("DISPLAY", display_.c_str(), 1);
            Redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
            Redirect(STDOUT_FILENO, (scratch_ / "openbox.txt").c_str(),
                     O_WRONLY | O_CREAT | O_APPEND);
            ::dup2(STDOUT_FILENO, STDERR_FILENO);
            ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }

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
            Redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
            Redirect(STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
            ::dup2(STDOUT_FILENO, STDERR_FILENO);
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
