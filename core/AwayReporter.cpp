#include "core/AwayReporter.h"

#include <string>

#include "core/GlobalRepository.h"
#include "core/PointsProcessor.h"
#include "core/PopulationManager.h"
#include "engine/Singleton.h"
#include "model/GameModel.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Services.h"
#include "services/AnalyticsReporter.h"

namespace Tarvic::Core {

AwayReporter* AwayReporter::instance = nullptr;

namespace {
[[maybe_unused]] const bool instanceRegistered =
    Tarvic::Platform::ProcessState::RegisterSlot("AwayReporter::instance", AwayReporter::instance);
}  // namespace

void AwayReporter::OnCreate() {
    if (!Engine::ClaimInstance(instance, *this)) {
        isDuplicate = true;
        return;
    }
    // The start sequence has loaded the model and nothing has credited the
    // time away yet: this is the model as the absence left it.
    TakeSnapshot();
}

void AwayReporter::OnDestroy() {
    Engine::ReleaseInstance(instance, *this);
}

void AwayReporter::OnFirstFrame() {
    if (isDuplicate)
        return;
    // The managers' first frames have read their stored ticks (this object
    // comes after them); the credit counts from the progress processor's.
    awaySince = pointsProcessor != nullptr ? pointsProcessor->LastTick() : Platform::Now();
    compareThisFrame = true;
}

void AwayReporter::TakeSnapshot() {
    if (GlobalRepository::GameModel != nullptr)
        before = AwayReport::Snapshot::Take(*GlobalRepository::GameModel);
}

void AwayReporter::PageHidden() {
    if (isDuplicate || hidden)
        return;
    hidden = true;
    compareThisFrame = false;
    TakeSnapshot();
    awaySince = Platform::Now();
}

void AwayReporter::PageShown() {
    if (isDuplicate || !hidden)
        return;
    hidden = false;
    compareThisFrame = true;
}

void AwayReporter::OnFrame() {
    if (isDuplicate)
        return;
    if (compareThisFrame) {
        compareThisFrame = false;
        Report();
    }
    // Our own event waits for analytics to be ready: the first frame of a
    // launch usually comes before its check has answered.
    if (analyticsOwed && last && Memdra::Analytics::AnalyticsReporter::IsReady()) {
        analyticsOwed = false;
        Memdra::Analytics::AnalyticsReporter::LogEvent(AnalyticsEventName,
                                                       last->AnalyticsParameters());
    }
    if (pending && ShowReport && ShowReport(*pending))
        pending.reset();
}

void AwayReporter::Report() {
    if (!before || GlobalRepository::GameModel == nullptr)
        return;
    const double seconds = Platform::ElapsedBetween(awaySince, Platform::Now()).TotalSeconds();
    const auto snapshot = std::move(*before);
    before.reset();
    if (!(seconds >= AwayReport::MinimumSeconds))
        return;
    const float foodPerPop = populationManager != nullptr ? populationManager->FoodPerPop() : 1.0f;
    AwayReport report =
        AwayReport::Compare(snapshot, *GlobalRepository::GameModel, seconds, foodPerPop);
    Platform::Log::Info("away for " + std::to_string(static_cast<long long>(seconds)) +
                        " s: " + std::to_string(report.research.size()) + " research, " +
                        std::to_string(report.constructions.size()) + " constructions, " +
                        std::to_string(report.upgrades.size()) + " upgrades, " +
                        std::to_string(report.trips.size()) + " trips back, " +
                        std::to_string(report.eventsEnded.size()) + " events ended, population " +
                        std::to_string(report.PeopleBefore()) + " -> " +
                        std::to_string(report.PeopleAfter()));
    last = report;
    pending = std::move(report);
    analyticsOwed = true;
}

}  // namespace Tarvic::Core
