#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/AnalyticsBackend.h"

namespace Memdra::Analytics {

// Fire-and-forget milestones; events before the backend is ready are dropped.
class AnalyticsReporter {
public:
    AnalyticsReporter() = delete;

    static void InitAnalytics();
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& param,
                         const std::string& value);
    // The game's own events (beside the catalogue) with several parameters.
    static void LogEvent(const std::string& name,
                         std::vector<std::pair<std::string, std::string>> params);

    // True once the dependency check reported the backend available.
    static bool IsReady();
    // Tests: blocks until the check started by InitAnalytics has reported.
    static void WaitForInitialization();
    // Back to the state of a fresh launch (waits for a pending check first).
    static void Reset();

private:
    // Runs on the backend's worker thread.
    static void OnDependenciesChecked(Tarvic::Platform::DependencyStatus status);

    // Stored before `ready` is set; read only after `ready` was seen.
    static const Tarvic::Platform::AnalyticsApp* app;
    static std::atomic<bool> ready;
    // Main thread only: a check runs once per launch.
    static bool started;
};

}  // namespace Memdra::Analytics
