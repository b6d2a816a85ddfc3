#include "platform/Process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Tarvic::Platform::Process {

namespace {

std::string Why(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// In a fresh child: no terminal, a session of its own, streams on /dev/null.
void CutLoose() {
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (null > STDERR_FILENO)
            ::close(null);
    }
    if (::chdir("/") != 0) {
        // Stays where it was; it uses absolute paths only.
    }
    ::umask(022);
}

}  // namespace

bool StartDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   std::string* error) {
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // A pipe tells the caller whether the exec worked: it closes on exec.
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) {
        if (error)
            *error = Why("pipe");
        return false;
    }
    const pid_t middle = ::fork();
    if (middle < 0) {
        if (error)
            *error = Why("fork");
        ::close(status[0]);
        ::close(status[1]);
        return false;
    }
    if (middle == 0) {
        ::close(status[0]);
        CutLoose();
        // The grandchild is adopted by init once the middle one exits.
        const pid_t child = ::fork();
        if (child < 0) {
            const int code = errno;
            [[maybe_unused]] auto written = ::write(status[1], &code, sizeof code);
            ::_exit(1);
        }
        if (child > 0)
            ::_exit(0);
        ::execv(argv[0], argv.data());
        const int code = errno;
        [[maybe_unused]] auto written = ::write(status[1], &code, sizeof code);
        ::_exit(127);
    }
    ::close(status[1]);
    int code = 0;
    ssize_t got;
    do {
        got = ::read(status[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    ::close(status[0]);
    int ignored;
    while (::waitpid(middle, &ignored, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof code)) {
        if (error)
            *error = "cannot start " + program.string() + ": " + std::strerror(code);
        return false;
    }
    return true;
}

bool DetachSelf(std::string* error) {
    const pid_t child = ::fork();
    if (child < 0) {
        if (error)
            *error = Why("fork");
        return false;
    }
    if (child > 0) {
        // Reaps the middle one, so that only the detached one is left.
        int ignored;
        while (::waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    CutLoose();
    // Not a session leader any more, so no terminal can ever be acquired.
    const pid_t grandchild = ::fork();
    if (grandchild < 0) {
        if (error)
            *error = Why("fork");
        return true;
    }
    if (grandchild > 0)
        ::_exit(0);
    return true;
}

std::filesystem::path OwnExecutable() {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored);
}

}  // namespace Tarvic::Platform::Process
