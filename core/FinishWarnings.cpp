#include "core/FinishWarnings.h"

#include <algorithm>
#include <cmath>

#include "core/GlobalRepository.h"
#include "core/PointsProcessor.h"
#include "model/Activity.h"
#include "model/Building.h"
#include "model/BuildingUpgrade.h"
#include "model/GameModel.h"
#include "model/Labels.h"
#include "model/Tech.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "services/LocalizationManager.h"

namespace Tarvic::Core {

using Memdra::Localization::LocalizationManager;
using Model::Labels;

namespace {

// Seconds to cover `left` points at `speed` a second; none when it never ends.
std::optional<double> SecondsFor(float left, float speed) {
    if (!(speed > 0.0f) || !std::isfinite(speed))
        return std::nullopt;
    return std::max(0.0, static_cast<double>(left) / static_cast<double>(speed));
}

void Add(std::vector<FinishWarnings::Planned>& plan, FinishWarning warning, float left, float speed,
         Platform::DateTime now) {
    if (const auto seconds = SecondsFor(left, speed))
        plan.push_back({std::move(warning), now + Platform::TimeSpan::FromSeconds(*seconds)});
}

std::string Localized(const std::string& key) {
    if (LocalizationManager::instance == nullptr)
        return "--";
    return LocalizationManager::instance->GetLocalizedValue(key, true);
}

std::string NameOf(const Model::GameModel& model, const FinishWarning& warning) {
    switch (warning.kind) {
        case FinishWarning::Kind::research:
            if (const auto label = Labels::Parse<Model::Tech::TechLabel>(warning.record))
                if (const auto* tech = model.GetTechnologyByLabel(*label))
                    return tech->Name();
            break;
        case FinishWarning::Kind::construction:
        case FinishWarning::Kind::upgrade:
            if (const auto label = Labels::Parse<Model::Building::BuildingLabel>(warning.record))
                if (const auto* building = model.GetBuildingByLabel(*label))
                    return building->Name();
            break;
        case FinishWarning::Kind::trip:
            if (const auto label = Labels::Parse<Model::Activity::ActivityLabel>(warning.record))
                if (const auto* activity = model.GetActivityByLabel(*label))
                    return activity->Name();
            break;
    }
    return warning.record;
}

std::string KeyOf(const FinishWarning& warning, const char* part) {
    return std::string("push_notification_finished_") + FinishWarning::KindName(warning.kind) +
           "_" + part;
}

}  // namespace

std::vector<FinishWarnings::Planned> FinishWarnings::Plan(const Model::GameModel& model,
                                                          float researchSpeed, float workSpeed,
                                                          Platform::DateTime now) {
    std::vector<Planned> plan;
    using Kind = FinishWarning::Kind;
    for (const auto& tech : model.GetTechnologies()) {
        if (tech->Status() == Model::Tech::TechStatus::inProgress)
            Add(plan, {Kind::research, std::string(Labels::Name(tech->Label()))},
                static_cast<float>(tech->ResearchPoints()) - tech->GeneratedSearchPoints(),
                researchSpeed, now);
    }
    for (const auto& building : model.GetBuildings()) {
        const std::string label(Labels::Name(building->Label()));
        if (building->Status() == Model::Building::BuildingStatus::inProgress)
            Add(plan, {Kind::construction, label},
                static_cast<float>(building->BuildingPoints()) -
                    building->GeneratedBuildingPoints(),
                workSpeed, now);
        if (const auto* upgrade = building->GetInProgressUpgrade())
            Add(plan, {Kind::upgrade, label, upgrade->Level()},
                upgrade->BuildingPoints() - upgrade->GeneratedPoints(), workSpeed, now);
    }
    for (const auto& activity : model.GetActivities()) {
        if (activity->Status() == Model::Activity::ActivityStatus::inProgress)
            Add(plan, {Kind::trip, std::string(Labels::Name(activity->Label()))},
                activity->ProcessPointsTotal() - activity->ProcessPointsCurrent(), workSpeed, now);
    }
    return plan;
}

std::string FinishWarnings::Title(const Model::GameModel& model, const FinishWarning& warning) {
    return LocalizationManager::Fill(
        Localized(KeyOf(warning, "title")),
        {{"name", NameOf(model, warning)}, {"level", std::to_string(warning.level)}});
}

std::string FinishWarnings::Text(const FinishWarning& warning) {
    return Localized(KeyOf(warning, "text"));
}

void FinishWarnings::OnCreate() {
    warningOpened = Engine::Subscription<FinishWarning>(
        PushNotificationManager::WarningOpened, [this](const void*, const FinishWarning& warning) {
            if (OpenRecord)
                OpenRecord(warning);
            else
                Platform::Log::Error("finish warning " + warning.Payload() +
                                     ": no screens to open it on");
        });
}

void FinishWarnings::OnDestroy() {
    warningOpened.Reset();
}

void FinishWarnings::OnFirstFrame() {
    // What the desktop showed while the game was closed is not shown again,
    // should its record still be under way (a speed that dropped meanwhile).
    if (auto* notifications = PushNotificationManager::instance) {
        for (const auto& warning : notifications->FinishWarningsFiredWhileClosed())
            fired.insert(warning.Payload());
        for (const auto& entry : notifications->ScheduledFinishWarnings())
            scheduled[entry.warning.Payload()] = entry.time;
    }
    textsGeneration = LocalizationManager::TextsGeneration();
    lastUpdate = Platform::Monotonic();
    started = true;
}

void FinishWarnings::OnFrame() {
    // The progress processor has credited this frame (the time away too, on
    // the first one) before this runs.
    const Platform::TimeSpan monotonic = Platform::Monotonic();
    if (!started || (monotonic - lastUpdate).TotalSeconds() < 1.0)
        return;
    lastUpdate = monotonic;
    Update();
}

void FinishWarnings::OnQuit() {
    // What is pending at the quit is what the desktop shows while closed.
    if (started)
        Update();
}

void FinishWarnings::Update() {
    auto* notifications = PushNotificationManager::instance;
    const auto& model = GlobalRepository::GameModel;
    if (notifications == nullptr || model == nullptr)
        return;
    const Platform::DateTime now = Platform::Now();
    const float researchSpeed = (PointsProcessor::basicResearchSpeed +
                                 static_cast<float>(model->ResearchSpeedModificator())) /
                                100.0f * GlobalRepository::testSpeedMultiplyer;
    const float workSpeed = GlobalRepository::testSpeedMultiplyer;
    std::vector<Planned> plan = Plan(*model, researchSpeed, workSpeed, now);
    std::erase_if(plan, [](const Planned& planned) {
        return !PushNotificationManager::WarningEnabled(planned.warning.Switch());
    });
    const auto planned = [&plan](const std::string& payload) {
        return std::find_if(plan.begin(), plan.end(), [&payload](const Planned& entry) {
            return entry.warning.Payload() == payload;
        });
    };
    // Another language words them again.
    const bool reword = textsGeneration != LocalizationManager::TextsGeneration();
    textsGeneration = LocalizationManager::TextsGeneration();

    std::set<std::string> onSchedule;
    std::vector<int> withdrawn;
    for (const auto& entry : notifications->ScheduledFinishWarnings()) {
        const std::string payload = entry.warning.Payload();
        const auto match = planned(payload);
        const bool moved =
            match != plan.end() && (Platform::ElapsedBetween(entry.time, match->time) > Tolerance ||
                                    Platform::ElapsedBetween(match->time, entry.time) > Tolerance);
        if (match == plan.end() || moved || reword || onSchedule.contains(payload)) {
            withdrawn.push_back(entry.id);
            scheduled.erase(payload);
            continue;
        }
        onSchedule.insert(payload);
    }
    notifications->CancelFinishWarnings(withdrawn);
    // What left the schedule at its time without being withdrawn here fell
    // due; earlier, a switch turned off withdrew it.
    for (auto it = scheduled.begin(); it != scheduled.end();) {
        if (onSchedule.contains(it->first)) {
            ++it;
            continue;
        }
        if (Platform::ElapsedBetween(now, it->second) <= Tolerance)
            fired.insert(it->first);
        it = scheduled.erase(it);
    }
    // A record no longer under way ends its run: a new trip warns again.
    std::erase_if(fired,
                  [&](const std::string& payload) { return planned(payload) == plan.end(); });

    for (const Planned& entry : plan) {
        const std::string payload = entry.warning.Payload();
        if (onSchedule.contains(payload) || fired.contains(payload))
            continue;
        if (Platform::ElapsedBetween(now, entry.time) <= Lead)
            continue;
        if (notifications->SendFinishWarning(entry.warning, entry.time,
                                             Title(*model, entry.warning), Text(entry.warning)))
            scheduled[payload] = entry.time;
    }
}

}  // namespace Tarvic::Core
