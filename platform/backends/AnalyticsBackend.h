#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tarvic::Platform {

// What the dependency check can report; only `available` lets events through.
enum class DependencyStatus {
    available,
    unavailableDisabled,
    unavailableInvalid,
    unavailableMissing,
    unavailablePermission,
    unavailableUpdating,
    unavailableUpdaterequired,
    unavailableOther,
};

const char* DependencyStatusName(DependencyStatus status);

// The handle of the backend's default app. It carries nothing the game reads;
// holding one means the backend said it is usable.
class AnalyticsApp {
public:
    const std::string& Name() const { return name_; }

private:
    friend class AnalyticsBackend;
    AnalyticsApp() = default;
    std::string name_ = "[DEFAULT]";
};

// One logged event, as one line of "analytics.jsonl".
struct AnalyticsEvent {
    std::string time;  // ISO-8601 local
    std::string kind;  // "analytics" or "publisher"
    std::string name;
    std::vector<std::pair<std::string, std::string>> params;

    // {"time":..,"kind":..,"name":..,"params":{..}} on one line.
    std::string ToJsonLine() const;
    bool operator==(const AnalyticsEvent&) const = default;
};

// Our own analytics and publisher backend. Events stay on this machine: they
// are appended to "analytics.jsonl" in the data directory and kept in memory
// for the scripted driver and tests, by the run's AnalyticsService (installed
// in Platform::Services, with the worker of the dependency check). Past 1 MiB the file becomes
// "analytics.jsonl.1", replacing the older one, as the log does: the two
// never hold much more than twice that.
class AnalyticsBackend {
public:
    static constexpr const char* EventsFileName = "analytics.jsonl";
    static constexpr std::uintmax_t MaxEventsFileSize = 1024 * 1024;
    static constexpr const char* AnalyticsKind = "analytics";
    static constexpr const char* PublisherKind = "publisher";

    using DependencyCallback = std::function<void(DependencyStatus)>;

    AnalyticsBackend() = delete;

    // Checks off the caller's path (a worker thread, or in the browser a later
    // turn of its event loop: see Platform::Worker) that the data directory
    // takes the events file, then calls `done` with the status there. Returns
    // at once.
    static void CheckAndFixDependenciesAsync(DependencyCallback done);
    // Blocks until the last check started has called back (no-op if none);
    // lets a held check go first.
    static void WaitForDependencyCheck();

    static const AnalyticsApp& DefaultApp();

    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::string_view parameterName,
                         std::string_view parameterValue);
    // Events of the game's own, beside the catalogue, may carry several.
    static void LogEvent(std::string_view name,
                         std::vector<std::pair<std::string, std::string>> params);
    // The publisher's reports go to the same file under their own kind.
    static void LogPublisherEvent(std::string_view name,
                                  std::vector<std::pair<std::string, std::string>> params = {});

    // Events logged since the last Reset, in order.
    static std::vector<AnalyticsEvent> Events();
    static std::vector<std::string> EventLines();
    // The lines of the events files of a data directory, the older file's
    // first (empty when none).
    static std::vector<std::string> ReadEventsFile(const std::filesystem::path& dataDirectory);

    // Tests: make the next checks report this status instead of looking.
    static void SetForcedDependencyStatus(std::optional<DependencyStatus> status);
    // Tests: while held, a started check waits before it reports, so that the
    // "still pending" state can be observed. Releasing lets it finish.
    static void HoldDependencyChecks(bool hold);
    // Releases a hold, waits for a pending check, forgets the events in memory
    // and the forced status. The file is left alone.
    static void Reset();
};

}  // namespace Tarvic::Platform
