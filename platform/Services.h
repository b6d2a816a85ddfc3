#pragma once

#include <filesystem>
#include <memory>

#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/FileWriter.h"
#include "platform/LanguageRules.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"

namespace Tarvic::Platform {

class NotificationService;
class AnalyticsService;

// The platform services the game reaches. The app installs real ones at start;
// tests install a fake clock, a seeded generator and a temporary data directory.
// Game logic never goes around these to the system.
class Services {
public:
    static Clock& GetClock();
    static Random& GetRandom();
    static SettingsStore& GetSettings();
    static const Assets& GetAssets();
    static const std::filesystem::path& GetDataDirectory();
    // Where durable writes of the data directory's files go; by default they
    // are written at once, in the caller's frame.
    static FileWriter& GetFileWriter();
    // The device's local notifications. Without one installed, a
    // LocalNotificationService over the data directory is made on first use;
    // the installed one is part of the run (a relaunch makes a new one).
    static std::shared_ptr<NotificationService> GetNotifications();
    // The run's analytics: the events kept in memory and the worker of the
    // dependency check; made on first use, dropped with the run (a relaunch
    // makes a new one), its check ended before it goes.
    static AnalyticsService& GetAnalytics();
    // Upper-casing, plurals and numbers by language; the build's own library
    // unless a test installs others.
    static const LanguageRules& GetLanguageRules();

    static void SetClock(std::shared_ptr<Clock> clock);
    static void SetRandom(std::shared_ptr<Random> random);
    static void SetSettings(std::shared_ptr<SettingsStore> settings);
    static void SetAssets(std::shared_ptr<Assets> assets);
    static void SetDataDirectory(std::filesystem::path directory);
    // The writer replaced finishes what was handed to it first.
    static void SetFileWriter(std::shared_ptr<FileWriter> writer);
    static void SetNotifications(std::shared_ptr<NotificationService> service);
    static void SetAnalytics(std::shared_ptr<AnalyticsService> service);
    static void SetLanguageRules(std::shared_ptr<LanguageRules> rules);
    // Drops every installed service (the next Get installs a harmless default).
    static void Reset();
};

// A LocalNotificationService over the data directory (defined with it, so
// that the services need not include their back ends).
std::shared_ptr<NotificationService> DefaultNotificationService();
// A new AnalyticsService, and whether one holds nothing of a run (defined
// with it).
std::shared_ptr<AnalyticsService> DefaultAnalyticsService();
bool HoldsNothing(const AnalyticsService& service);

// The current local time, and the clock's monotonic reading (see Clock):
// while a FrameTime lasts on this thread, the readings it took.
DateTime Now();
TimeSpan Monotonic();

// One reading of the clock for a whole frame: the game sees one moment per
// frame, converted to local time once, however many parts ask for it.
class FrameTime {
public:
    FrameTime();
    ~FrameTime();
    FrameTime(const FrameTime&) = delete;
    FrameTime& operator=(const FrameTime&) = delete;

private:
    bool outermost_;
};

}  // namespace Tarvic::Platform
