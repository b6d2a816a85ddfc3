#pragma once

#include <string>

namespace Memdra::Analytics {

// Fire-and-forget milestones; events before the backend is ready are dropped.
class AnalyticsReporter {
public:
    AnalyticsReporter() = delete;

    static void InitAnalytics();
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& param,
                         const std::string& value);
};

}  // namespace Memdra::Analytics
