#include "services/AnalyticsReporter.h"

#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace Memdra::Analytics {

using Tarvic::Platform::AnalyticsBackend;
using Tarvic::Platform::DependencyStatus;

const Tarvic::Platform::AnalyticsApp* AnalyticsReporter::app = nullptr;
std::atomic<bool> AnalyticsReporter::ready{false};
bool AnalyticsReporter::started = false;

namespace {
[[maybe_unused]] const bool registered = Tarvic::Platform::ProcessState::Register(
    "AnalyticsReporter", [] { AnalyticsReporter::Reset(); },
    [] { return !AnalyticsReporter::IsReady(); });
}  // namespace

void AnalyticsReporter::InitAnalytics() {
    if (started)
        return;
    // Set before the check starts, so further calls do nothing while it is pending and also after
    // it has failed; only Reset allows another.
    started = true;
    AnalyticsBackend::CheckAndFixDependenciesAsync(&AnalyticsReporter::OnDependenciesChecked);
}

void AnalyticsReporter::OnDependenciesChecked(DependencyStatus status) {
    if (status == DependencyStatus::available) {
        app = &AnalyticsBackend::DefaultApp();
        // The release store pairs with the acquire loads: a thread that sees true also sees `app`
        // set.
        ready.store(true, std::memory_order_release);
        return;
    }
    // `ready` stays false, so events continue to be dropped.
    Tarvic::Platform::Log::Error(
        std::string("analytics: could not resolve all analytics dependencies: ") +
        Tarvic::Platform::DependencyStatusName(status));
}

void AnalyticsReporter::LogEvent(const std::string& name) {
    if (!ready.load(std::memory_order_acquire))
        return;
    AnalyticsBackend::LogEvent(name);
}

void AnalyticsReporter::LogEvent(const std::string& name, const std::string& param,
                                 const std::string& value) {
    if (!ready.load(std::memory_order_acquire))
        return;
    AnalyticsBackend::LogEvent(name, param, value);
}

void AnalyticsReporter::LogEvent(const std::string& name,
                                 std::vector<std::pair<std::string, std::string>> params) {
    if (!ready.load(std::memory_order_acquire))
        return;
    AnalyticsBackend::LogEvent(name, std::move(params));
}

bool AnalyticsReporter::IsReady() {
    return ready.load(std::memory_order_acquire);
}

void AnalyticsReporter::WaitForInitialization() {
    AnalyticsBackend::WaitForDependencyCheck();
}

void AnalyticsReporter::Reset() {
    // Must come first: a callback still pending could otherwise set `ready` again after it was
    // cleared.
    AnalyticsBackend::WaitForDependencyCheck();
    ready.store(false, std::memory_order_release);
    app = nullptr;
    started = false;
}

}  // namespace Memdra::Analytics
