#include "platform/Services.h"

#include "platform/DataDirectory.h"
#include "platform/InlineFileWriter.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"

#include <utility>

namespace Tarvic::Platform {

namespace {

struct Installed {
    std::shared_ptr<Clock> clock;
    std::shared_ptr<Random> random;
    std::shared_ptr<SettingsStore> settings;
    std::shared_ptr<Assets> assets;
    std::filesystem::path dataDirectory;
    std::shared_ptr<FileWriter> fileWriter;
    std::shared_ptr<NotificationService> notifications;
    std::shared_ptr<AnalyticsService> analytics;
    std::shared_ptr<LanguageRules> languageRules;
};

Installed& Current() {
    // The log outlives the services: an analytics check that ends with them
    // may still write to it. (Removing no sink builds the log's statics.)
    static const bool logFirst = (Log::RemoveSink(nullptr), true);
    (void)logFirst;
    static Installed installed;
    return installed;
}

// What the notification service loaded belongs to the run.
[[maybe_unused]] const bool notificationsRegistered =
    ProcessState::RegisterOwner("Services notifications", Current().notifications);
// So do the events analytics kept and its check, which ends with it. Another
// reset may ask for a new one on the way (to wait for its check): a service
// with nothing in it is as fresh as none.
[[maybe_unused]] const bool analyticsRegistered = ProcessState::Register(
    "Services analytics", [] { Current().analytics.reset(); },
    [] { return !Current().analytics || HoldsNothing(*Current().analytics); });

struct FrameReading {
    bool taken = false;
    DateTime now;
    TimeSpan monotonic;
};

// Per thread: a worker reading the time mid-frame reads the clock itself.
thread_local FrameReading frameReading;

}  // namespace

DateTime Now() {
    return frameReading.taken ? frameReading.now : Services::GetClock().Now();
}

TimeSpan Monotonic() {
    return frameReading.taken ? frameReading.monotonic : Services::GetClock().Monotonic();
}

FrameTime::FrameTime() : outermost_(!frameReading.taken) {
    if (!outermost_)
        return;
    const Clock& clock = Services::GetClock();
    frameReading.now = clock.Now();
    frameReading.monotonic = clock.Monotonic();
    frameReading.taken = true;
}

FrameTime::~FrameTime() {
    if (outermost_)
        frameReading.taken = false;
}

Clock& Services::GetClock() {
    auto& slot = Current().clock;
    if (!slot)
        slot = std::make_shared<SystemClock>();
    return *slot;
}

Random& Services::GetRandom() {
    auto& slot = Current().random;
    if (!slot)
        slot = std::make_shared<Random>();
    return *slot;
}

SettingsStore& Services::GetSettings() {
    auto& slot = Current().settings;
    if (!slot)
        slot = std::make_shared<SettingsStore>();
    return *slot;
}

const Assets& Services::GetAssets() {
    auto& slot = Current().assets;
    if (!slot)
        slot = std::make_shared<Assets>(Assets::DefaultRoots());
    return *slot;
}

const std::filesystem::path& Services::GetDataDirectory() {
    // Never hand out an empty path: files would land in the working directory.
    auto& slot = Current().dataDirectory;
    if (slot.empty())
        slot = ResolveDataDirectory(std::nullopt);
    return slot;
}

FileWriter& Services::GetFileWriter() {
    auto& slot = Current().fileWriter;
    if (!slot)
        slot = std::make_shared<InlineFileWriter>();
    return *slot;
}

std::shared_ptr<NotificationService> Services::GetNotifications() {
    auto& slot = Current().notifications;
    if (!slot)
        slot = DefaultNotificationService();
    return slot;
}

void Services::SetNotifications(std::shared_ptr<NotificationService> service) {
    Current().notifications = std::move(service);
}

AnalyticsService& Services::GetAnalytics() {
    auto& slot = Current().analytics;
    if (!slot)
        slot = DefaultAnalyticsService();
    return *slot;
}

void Services::SetAnalytics(std::shared_ptr<AnalyticsService> service) {
    Current().analytics = std::move(service);
}

const LanguageRules& Services::GetLanguageRules() {
    auto& slot = Current().languageRules;
    if (!slot) {
        // One per process: the library stays loaded across resets.
        static const std::shared_ptr<LanguageRules> system = MakeSystemLanguageRules();
        slot = system;
    }
    return *slot;
}

void Services::SetLanguageRules(std::shared_ptr<LanguageRules> rules) {
    Current().languageRules = std::move(rules);
}

void Services::SetClock(std::shared_ptr<Clock> clock) {
    Current().clock = std::move(clock);
}
void Services::SetRandom(std::shared_ptr<Random> random) {
    Current().random = std::move(random);
}
void Services::SetSettings(std::shared_ptr<SettingsStore> settings) {
    Current().settings = std::move(settings);
}
void Services::SetAssets(std::shared_ptr<Assets> assets) {
    Current().assets = std::move(assets);
}
// An empty path makes the next GetDataDirectory resolve the default again.
void Services::SetDataDirectory(std::filesystem::path directory) {
    Current().dataDirectory = std::move(directory);
}
void Services::SetFileWriter(std::shared_ptr<FileWriter> writer) {
    // The new writer is in place before the old one is flushed, so code that runs during the flush
    // and asks for the writer gets the new one. The local pointer keeps the old one alive until
    // then.
    auto previous = std::exchange(Current().fileWriter, std::move(writer));
    if (previous)
        previous->Flush();
}
void Services::Reset() {
    // Flushed while the other services are still installed, since the work it finishes may use
    // them. Reading the slot directly avoids creating a default writer only to flush it.
    if (auto& writer = Current().fileWriter)
        writer->Flush();
    Current() = Installed{};
}

}  // namespace Tarvic::Platform
