/*
 * Passes the start and end of play on to the analytics backend, the fixed score as text, and keeps
 * no state.
 */
#include "platform/backends/PublisherReporter.h"

#include "platform/backends/AnalyticsBackend.h"

namespace Tarvic::Platform {

void PublisherReporter::ReportStart() {
    AnalyticsBackend::LogPublisherEvent(GameStartedEvent);
}

void PublisherReporter::ReportEnd() {
    AnalyticsBackend::LogPublisherEvent(LevelCompletedEvent, {{"score", "1.0"}});
}

}  // namespace Tarvic::Platform
