#include "platform/backends/AnalyticsService.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/Services.h"

namespace Tarvic::Platform {

struct AnalyticsService::Shared {
    mutable std::mutex mutex;
    std::vector<AnalyticsEvent> events;
    std::optional<DependencyStatus> forcedStatus;
    bool held = false;
    std::condition_variable released;
};

AnalyticsService::AnalyticsService() : shared_(std::make_shared<Shared>()) {}

AnalyticsService::~AnalyticsService() {
    // A held check is let go first, or the join would never return.
    Release();
    worker_.Join();
}

void AnalyticsService::Release() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->held = false;
    }
    shared_->released.notify_all();
}

void AnalyticsService::StartCheck(std::function<DependencyStatus()> check,
                                  AnalyticsBackend::DependencyCallback done) {
    std::optional<DependencyStatus> forced;
    {
        std::lock_guard lock(shared_->mutex);
        forced = shared_->forcedStatus;
    }
    // The worker keeps what it waits on, whatever happens to this service.
    worker_.Start([shared = shared_, check = std::move(check), forced, done = std::move(done)] {
        const DependencyStatus status = forced ? *forced : check();
        {
            std::unique_lock lock(shared->mutex);
            shared->released.wait(lock, [&shared] { return !shared->held; });
        }
        if (done)
            done(status);
    });
}

void AnalyticsService::WaitForDependencyCheck() {
    Release();
    worker_.Join();
}

void AnalyticsService::Remember(AnalyticsEvent event) {
    std::lock_guard lock(shared_->mutex);
    shared_->events.push_back(std::move(event));
}

std::vector<AnalyticsEvent> AnalyticsService::Events() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->events;
}

void AnalyticsService::SetForcedDependencyStatus(std::optional<DependencyStatus> status) {
    std::lock_guard lock(shared_->mutex);
    shared_->forcedStatus = status;
}

void AnalyticsService::HoldDependencyChecks(bool hold) {
    if (!hold) {
        Release();
        return;
    }
    std::lock_guard lock(shared_->mutex);
    shared_->held = true;
}

void AnalyticsService::Reset() {
    WaitForDependencyCheck();
    std::lock_guard lock(shared_->mutex);
    shared_->events.clear();
    shared_->forcedStatus.reset();
}

bool AnalyticsService::IsFresh() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->events.empty() && !shared_->forcedStatus && !shared_->held;
}

std::shared_ptr<AnalyticsService> DefaultAnalyticsService() {
    return std::make_shared<AnalyticsService>();
}

bool HoldsNothing(const AnalyticsService& service) {
    return service.IsFresh();
}

}  // namespace Tarvic::Platform
