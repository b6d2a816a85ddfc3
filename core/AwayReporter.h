#pragma once

#include <functional>
#include <optional>

#include "core/AwayReport.h"
#include "engine/Component.h"
#include "platform/DateTime.h"

namespace Tarvic::Core {

class PointsProcessor;
class PopulationManager;

// Tells the player what an absence brought. When the scene is built (the
// model just loaded) it notes the model; after the first frame's catch-up it
// compares, and an absence of a minute or more becomes a report: logged as
// the analytics event "away_report" (seconds away and the count of each
// section) and handed to the views, which show it when nothing else is in
// the way. A page that was hidden (the web build) is reported the same way
// from PageHidden() to the first frame after PageShown().
//
// Created after the other managers: its frame comes after theirs, so it sees
// what they credited in the same frame.
class AwayReporter : public Engine::Component {
public:
    static constexpr const char* AnalyticsEventName = "away_report";

    // Shows the report; false while something else must be read first (it is
    // offered again on the next frame). Set by the scene's view setup.
    using ReportPresenter = std::function<bool(const AwayReport&)>;

    static AwayReporter* instance;

    ReportPresenter ShowReport;
    // Where the credited time starts; set by the game scene.
    PointsProcessor* pointsProcessor = nullptr;
    PopulationManager* populationManager = nullptr;

    // The web build: the page went out of sight; the game stops getting frames.
    void PageHidden();
    // It is back; the next frame credits the pause, then it is reported.
    void PageShown();

    // The report not shown yet.
    const std::optional<AwayReport>& PendingReport() const { return pending; }
    // The last report made (shown or not), for the driver and tests.
    const std::optional<AwayReport>& LastReport() const { return last; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void TakeSnapshot();
    void Report();

    std::optional<AwayReport::Snapshot> before;
    Platform::DateTime awaySince;
    bool compareThisFrame = false;
    bool hidden = false;
    bool analyticsOwed = false;
    bool isDuplicate = false;
    std::optional<AwayReport> pending;
    std::optional<AwayReport> last;
};

}  // namespace Tarvic::Core
