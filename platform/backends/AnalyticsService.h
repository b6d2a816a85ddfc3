#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Worker.h"
#include "platform/backends/AnalyticsBackend.h"

namespace Tarvic::Platform {

// One run's analytics, installed in Platform::Services as its other services
// are (one is made on first use, and a relaunch drops it): the events logged
// in memory, what a test forced or holds, and the worker of the dependency
// check. A check it started has reported before it is gone, so that nothing
// the worker touches ends before the worker does. AnalyticsBackend is the
// game's way in.
class AnalyticsService {
public:
    AnalyticsService();
    // Lets a held check go and waits for it.
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // Runs `check` on the worker (or reports the forced status), waits while
    // checks are held, then calls `done` there. Joins the check before.
    void StartCheck(std::function<DependencyStatus()> check,
                    AnalyticsBackend::DependencyCallback done);
    void WaitForDependencyCheck();
    // An event logged, kept in memory for the driver and tests.
    void Remember(AnalyticsEvent event);
    std::vector<AnalyticsEvent> Events() const;
    void SetForcedDependencyStatus(std::optional<DependencyStatus> status);
    void HoldDependencyChecks(bool hold);
    // As made: no events, nothing forced or held, no check waiting.
    void Reset();
    bool IsFresh() const;

    // What the worker shares with the main thread (opaque).
    struct Shared;

private:
    void Release();

    std::shared_ptr<Shared> shared_;
    // Last, so that it is joined first.
    Worker worker_;
};

}  // namespace Tarvic::Platform
