#include "platform/backends/AnalyticsBackend.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/backends/AnalyticsService.h"

namespace Tarvic::Platform {

namespace {

// Runs on the worker: can the events file be opened for appending?
DependencyStatus CheckDataDirectory(const std::filesystem::path& directory) {
    // With an error code, a failed lookup gives false instead of throwing, and the status is then
    // unavailableMissing.
    std::error_code error;
    if (directory.empty() || !std::filesystem::is_directory(directory, error))
        return DependencyStatus::unavailableMissing;
    const int fd = Files::OpenForAppend(directory / AnalyticsBackend::EventsFileName);
    if (fd < 0) {
        // Copied at once, before another call can overwrite errno.
        const int code = errno;
        return code == EACCES || code == EPERM || code == EROFS
                   ? DependencyStatus::unavailablePermission
                   : DependencyStatus::unavailableOther;
    }
    ::close(fd);
    return DependencyStatus::available;
}

std::filesystem::path OlderFile(const std::filesystem::path& file) {
    std::filesystem::path older = file;
    older += ".1";
    return older;
}

// Past its cap the file becomes "analytics.jsonl.1" (replacing the older one)
// and the next event begins a new one. Only the file this descriptor wrote is
// moved: another program may have moved it first.
void RotateIfFull(int fd, const std::filesystem::path& file) {
    struct stat written {};
    struct stat named {};
    if (::fstat(fd, &written) != 0 ||
        static_cast<std::uintmax_t>(written.st_size) < AnalyticsBackend::MaxEventsFileSize)
        return;
    static std::mutex rotating;
    std::lock_guard lock(rotating);
    if (::lstat(file.c_str(), &named) != 0 || named.st_ino != written.st_ino ||
        named.st_dev != written.st_dev)
        return;
    // A rename moves a link itself, never what it points at.
    if (::rename(file.c_str(), OlderFile(file).c_str()) != 0)
        Log::Error("analytics: cannot start a new " + file.string() + ": " + std::strerror(errno));
}

void Record(AnalyticsEvent event) {
    const std::filesystem::path& directory = Services::GetDataDirectory();
    if (!directory.empty()) {
        const std::filesystem::path file = directory / AnalyticsBackend::EventsFileName;
        const std::string line = event.ToJsonLine() + "\n";
        std::string problem;
        const int fd = Files::OpenForAppend(file, &problem);
        if (fd >= 0) {
            // One write: lines from two threads never interleave.
            const ssize_t written = ::write(fd, line.data(), line.size());
            if (written != static_cast<ssize_t>(line.size()))
                problem = "cannot append to " + file.string() + ": " +
                          (written < 0 ? std::strerror(errno) : "short write");
            else
                RotateIfFull(fd, file);
            if (::close(fd) != 0 && problem.empty())
                problem = "cannot append to " + file.string() + ": " + std::strerror(errno);
        }
        if (!problem.empty())
            Log::Error("analytics: " + problem);
    }
    Services::GetAnalytics().Remember(std::move(event));
}

// The time is read here, when the event is made, not when its line is written.
AnalyticsEvent MakeEvent(const char* kind, std::string_view name,
                         std::vector<std::pair<std::string, std::string>> params) {
    return AnalyticsEvent{Now().ToIsoString(), kind, std::string(name), std::move(params)};
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::available:
            return "available";
        case DependencyStatus::unavailableDisabled:
            return "unavailableDisabled";
        case DependencyStatus::unavailableInvalid:
            return "unavailableInvalid";
        case DependencyStatus::unavailableMissing:
            return "unavailableMissing";
        case DependencyStatus::unavailablePermission:
            return "unavailablePermission";
        case DependencyStatus::unavailableUpdating:
            return "unavailableUpdating";
        case DependencyStatus::unavailableUpdaterequired:
            return "unavailableUpdaterequired";
        case DependencyStatus::unavailableOther:
            return "unavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "unavailableOther";
}

std::string AnalyticsEvent::ToJsonLine() const {
    nlohmann::ordered_json object;
    object["time"] = time;
    object["kind"] = kind;
    object["name"] = name;
    // Set even without parameters, so the line then carries "params":{}. The ordered type keeps
    // the keys as inserted.
    object["params"] = nlohmann::ordered_json::object();
    // A repeated name keeps its first place but takes the last value: a=1 then a=2 gives
    // {"a":"2"}.
    for (const auto& [parameter, value] : params)
        object["params"][parameter] = value;
    // Names come from the game, but a stray byte must not throw.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsBackend::CheckAndFixDependenciesAsync(DependencyCallback done) {
    // Read on this thread: the services belong to the main thread.
    Services::GetAnalytics().StartCheck(
        [directory = Services::GetDataDirectory()] { return CheckDataDirectory(directory); },
        std::move(done));
}

void AnalyticsBackend::WaitForDependencyCheck() {
    Services::GetAnalytics().WaitForDependencyCheck();
}

const AnalyticsApp& AnalyticsBackend::DefaultApp() {
    static const AnalyticsApp app;
    return app;
}

void AnalyticsBackend::LogEvent(std::string_view name) {
    Record(MakeEvent(AnalyticsKind, name, {}));
}

void AnalyticsBackend::LogEvent(std::string_view name, std::string_view parameterName,
                                std::string_view parameterValue) {
    Record(MakeEvent(AnalyticsKind, name,
                     {{std::string(parameterName), std::string(parameterValue)}}));
}

void AnalyticsBackend::LogEvent(std::string_view name,
                                std::vector<std::pair<std::string, std::string>> params) {
    Record(MakeEvent(AnalyticsKind, name, std::move(params)));
}

void AnalyticsBackend::LogPublisherEvent(std::string_view name,
                                         std::vector<std::pair<std::string, std::string>> params) {
    Record(MakeEvent(PublisherKind, name, std::move(params)));
}

std::vector<AnalyticsEvent> AnalyticsBackend::Events() {
    return Services::GetAnalytics().Events();
}

std::vector<std::string> AnalyticsBackend::EventLines() {
    std::vector<std::string> lines;
    for (const auto& event : Events())
        lines.push_back(event.ToJsonLine());
    return lines;
}

std::vector<std::string> AnalyticsBackend::ReadEventsFile(
    const std::filesystem::path& dataDirectory) {
    std::vector<std::string> lines;
    const auto file = dataDirectory / EventsFileName;
    for (const auto& part : {OlderFile(file), file}) {
        const auto text = Files::ReadDataFile(part, 64u * 1024u * 1024u);
        if (!text)
            continue;
        std::istringstream in(*text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty())
                lines.push_back(line);
        }
    }
    return lines;
}

void AnalyticsBackend::SetForcedDependencyStatus(std::optional<DependencyStatus> status) {
    Services::GetAnalytics().SetForcedDependencyStatus(status);
}

void AnalyticsBackend::HoldDependencyChecks(bool hold) {
    Services::GetAnalytics().HoldDependencyChecks(hold);
}

void AnalyticsBackend::Reset() {
    Services::GetAnalytics().Reset();
}

}  // namespace Tarvic::Platform
