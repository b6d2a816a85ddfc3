#include "core/PopulationManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/GlobalRepository.h"
#include "core/PopulationCatchUp.h"
#include "core/StoredTick.h"
#include "engine/SceneObject.h"
#include "engine/Singleton.h"
#include "model/GameModel.h"
#include "platform/FloatText.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Services.h"
#include "services/PushNotificationManager.h"

namespace Tarvic::Core {

PopulationManager* PopulationManager::instance = nullptr;

namespace {
[[maybe_unused]] const bool instanceRegistered = Tarvic::Platform::ProcessState::RegisterSlot(
    "PopulationManager::instance", PopulationManager::instance);
}  // namespace

namespace {

// Shared with PopulationCatchUp so that PredictBalance adds the same amount per minute; a separate
// value here would let the two drift apart.
constexpr float GrowthPerStep = PopulationCatchUp::GrowthPerStep;
// Notifications closer than this are not worth sending.
constexpr Platform::TimeSpan NotificationLead(2 * Platform::TimeSpan::TicksPerMinute);

// Widened to double, halves to the even neighbour (the default rounding mode).
double RoundHalfEven(float value) {
    return std::nearbyint(static_cast<double>(value));
}

std::string FloatText(float value) {
    return Platform::FloatText::Format(value);
}

Model::GameModel& TheModel() {
    return *GlobalRepository::GameModel;
}

}  // namespace

const char* PopulationManager::StatusName(PopulationStatus status) {
    switch (status) {
        case PopulationStatus::growing:
            return "growing";
        case PopulationStatus::stable:
            return "stable";
        case PopulationStatus::decreasing:
            return "decreasing";
    }
    // Reached only by a value outside the three enumerators, for instance one cast from an int.
    return "stable";
}

PopulationManager::PopulationStatus PopulationManager::StatusOf(float foodIncome,
                                                                float foodConsume) {
    // Both sides are rounded before they are compared, so small fractions do not flip the status:
    // income 10.4 against consumption 9.6 is 10 against 10, stable. Income 2.5 against 2 is stable
    // too, as 2.5 rounds to 2, while 3.5 against 3 is growing, as 3.5 rounds to 4. A NaN fails
    // both comparisons and ends as stable.
    const double income = RoundHalfEven(foodIncome);
    const double consume = RoundHalfEven(foodConsume);
    if (consume < income)
        return PopulationStatus::growing;
    if (income < consume)
        return PopulationStatus::decreasing;
    return PopulationStatus::stable;
}

PopulationManager::PopulationAlertType PopulationManager::GetAlertType(PopulationStatus oldStatus,
                                                                       PopulationStatus newStatus) {
    if (oldStatus == newStatus)
        return PopulationAlertType::none;
    switch (newStatus) {
        case PopulationStatus::growing:
            return PopulationAlertType::growing;
        case PopulationStatus::decreasing:
            return PopulationAlertType::decreasing;
        case PopulationStatus::stable:
            // Stable is the one status with two alerts, so the old status picks between them. It
            // can't be stable itself here, because equal statuses have returned above.
            return oldStatus == PopulationStatus::decreasing
                       ? PopulationAlertType::decreasingToStable
                       : PopulationAlertType::growingToStable;
    }
    return PopulationAlertType::none;
}

float PopulationManager::Step(float p, float foodIncome, int populationLimit, float foodPerPop) {
    return PopulationCatchUp::Step(p, foodIncome, populationLimit, foodPerPop);
}

// A span of 2.5 minutes covers k = 0, 1 and 2 and takes three steps; exactly 2 minutes takes two.
float PopulationManager::CatchUp(float p, float foodIncome, int populationLimit, float foodPerPop,
                                 float minutes) {
    // One step per started minute, without running every one of them.
    return PopulationCatchUp::Run(p, foodIncome, populationLimit, foodPerPop,
                                  PopulationCatchUp::StepsFor(minutes));
}

namespace {

// The prediction's minutes: a growing population steps on while the rounded
// income exceeds what it eats, until the income meets it (a balance), falls
// short of it, the limit, one person, 140 days, or `people` reached (never,
// for the alert).
struct Walk {
    enum class End { balance, people, limit, collapse, decline, tooFar };
    End end = End::tooFar;
    int minutes = 0;
    int income = 0;
    int consume = 0;
    float population = 0.0f;
};

Walk WalkGrowth(float p, float foodIncome, int populationLimit, float foodPerPop,
                std::optional<int> people) {
    const int income = static_cast<int>(RoundHalfEven(foodIncome));
    const float limit = static_cast<float>(populationLimit);
    const auto reached = [&people](float at) {
        return people && std::floor(static_cast<double>(at)) >= *people;
    };
    if (reached(p))
        return Walk{Walk::End::people, 0, income, 0, p};
    for (int i = 1; i <= PopulationManager::PredictionMinutes; ++i) {
        const int consume = static_cast<int>(std::floor(p * foodPerPop));
        // Hunger: the prediction's population never moves again.
        if (income < consume)
            return Walk{Walk::End::decline, i, income, consume, p};
        if (income > consume) {
            p = p + GrowthPerStep;
            if (p > limit)
                p = limit;
            if (reached(p))
                return Walk{Walk::End::people, i, income, consume, p};
        }
        if (income == consume)
            return Walk{Walk::End::balance, i, income, consume, p};
        if (p <= 1.0f)
            return Walk{Walk::End::collapse, i, income, consume, p};
        if (!(p < limit))
            return Walk{Walk::End::limit, i, income, consume, p};
    }
    return Walk{};
}

}  // namespace

std::optional<PopulationManager::Balance> PopulationManager::PredictBalance(float p,
                                                                            float foodIncome,
                                                                            int populationLimit,
                                                                            float foodPerPop) {
    const Walk walk = WalkGrowth(p, foodIncome, populationLimit, foodPerPop, std::nullopt);
    if (walk.end != Walk::End::balance)
        return std::nullopt;
    return Balance{walk.minutes, walk.income, walk.consume, walk.population};
}

PopulationManager::Reach PopulationManager::PredictReach(float p, float foodIncome,
                                                         int populationLimit, float foodPerPop,
                                                         int people) {
    if (std::floor(static_cast<double>(p)) < people && populationLimit < people)
        return Reach{Reach::Outcome::limitStops, 0};
    const Walk walk = WalkGrowth(p, foodIncome, populationLimit, foodPerPop, people);
    if (walk.end == Walk::End::people)
        return Reach{Reach::Outcome::reached, walk.minutes};
    return Reach{
        walk.end == Walk::End::limit ? Reach::Outcome::limitStops : Reach::Outcome::foodStops,
        walk.minutes};
}

// A moment already past gives a negative span and fails the test, and exactly two minutes ahead
// fails as well.
bool PopulationManager::IsWorthNotifying(Platform::DateTime time, Platform::DateTime now) {
    // Instants, not wall-clock readings: in the hour that repeats in autumn
    // the wall clock says nothing of how far away a moment is.
    return Platform::ElapsedBetween(now, time) > NotificationLead;
}

void PopulationManager::OnCreate() {
    // Without the claim this component neither survives scene loads nor subscribes, so one alert
    // doesn't open two pop-ups.
    if (!Engine::ClaimInstance(instance, *this)) {
        isDuplicate = true;
        return;
    }
    Owner().KeepAcrossSceneLoads();
    alertReceived = Engine::Subscription<PopulationAlertType>(
        PushNotificationManager::AlertReceived,
        [this](const void*, const PopulationAlertType& alert) { ShowAlertPopup(alert); });
}

void PopulationManager::OnDestroy() {
    // The handlers capture this, so the subscriptions are dropped here, before the component is
    // gone. A duplicate passes through as well, with subscriptions it never filled.
    alertReceived.Reset();
    populationChanged.Reset();
    foodIncomeChanged.Reset();
    Engine::ReleaseInstance(instance, *this);
}

void PopulationManager::OnFirstFrame() {
    if (isDuplicate)
        return;
    // The tick has to be loaded before the first OnFrame, since UpdatePops would otherwise measure
    // from a default lastTick. Saving at once also stores a tick when none was found.
    LoadLastTick();
    SaveLastTick();
    auto handler = [this](const void* sender, const Engine::EventArgs& arguments) {
        OnPopsFoodChanged(sender, arguments);
    };
    populationChanged = Engine::Subscription<>(Model::GameModel::PopulationChanged, handler);
    foodIncomeChanged = Engine::Subscription<>(Model::GameModel::FoodIncomeChanged, handler);
    // Taken over without an alert. Left at its initial growing, the first change event in a
    // shrinking game would announce a change that had not just happened.
    populationStatus = GetPopulationStatus();
    UpdatePopulationMenuBar();
    UpdatePredictedPushes();
}

void PopulationManager::OnFrame() {
    if (isDuplicate)
        return;
    UpdatePops();
    ClearNotifications();
}

void PopulationManager::ShowAlertPopup(PopulationAlertType alert) {
    Platform::Log::Info(std::string("population alert: ") + AlertTypeName(alert));
    if (CreateAlertPopup)
        CreateAlertPopup(alert);
}

void PopulationManager::LoadLastTick() {
    const auto& model = TheModel();
    const auto stored =
        StoredTick::LoadCredited(LastTickKey, model.PopulationProcessorLatestCredited(),
                                 model.PopulationProcessorLastTick());
    const Platform::DateTime now = Platform::Now();
    const Platform::DateTime from = stored.value_or(now);
    credited.Start(from);
    // A clock behind the moment credited: the minutes run on from now.
    SetLastTick(Platform::ElapsedBetween(from, now) < Platform::TimeSpan() ? now : from);
}

void PopulationManager::SaveLastTick() {
    StoredTick::Save(LastTickKey, lastTick);
}

void PopulationManager::SetLastTick(Platform::DateTime tick) {
    lastTick = tick;
    auto& model = TheModel();
    model.SetPopulationProcessorLastTick(tick);
    model.SetPopulationProcessorLatestCredited(credited.LatestCredited());
}

void PopulationManager::UpdatePops() {
    // Real time only: a wall clock set back or ahead takes or adds no steps.
    const Platform::TimeSpan owed = credited.Owed();
    if (owed.TotalSeconds() >= 60.0) {
        // The steps and their moment are saved together, at once: a quit
        // right after a catch-up must not lose it.
        auto& model = TheModel();
        Model::GameModel::SaveHold hold(model);
        CalcPops(owed);
        credited.Credited(owed);
        const Platform::DateTime now = Platform::Now();
        SetLastTick(now);
        // A minute tick in play comes a little over a minute after the last;
        // a longer span is time the game was not running.
        const bool away = owed.TotalSeconds() > AwaySeconds;
        auto& history = model.History();
        history.NoteTime(owed.TotalSeconds(), away);
        if (!away)
            history.Record(now, model.Population(), model.PopulationLimit(),
                           model.GetFoodIncome() - GetFoodConsume(), false);
        model.Save();
        SaveLastTick();
    }
}

void PopulationManager::CalcPops(Platform::TimeSpan timeSpent) {
    auto& model = TheModel();
    const float minutes = static_cast<float>(timeSpent.TotalMinutes());
    const float income = model.GetFoodIncome();
    const int limit = model.PopulationLimit();
    float p = model.Population();
    const std::int64_t steps = PopulationCatchUp::StepsFor(minutes);
    auto& history = model.History();
    if (steps > 0 && history.Started() && timeSpent.TotalSeconds() > AwaySeconds) {
        // The chronicle gets the population the steps compute, piece by
        // piece as densely as it keeps them at that age: the same steps, cut.
        const Platform::DateTime end = Platform::Now();
        const Platform::DateTime from = end - timeSpent;
        std::int64_t done = 0;
        while (done < steps) {
            const auto age = static_cast<int>(
                std::min<std::int64_t>(steps - done, std::numeric_limits<int>::max()));
            const std::int64_t chunk =
                std::min<std::int64_t>(steps - done, Model::Chronicle::SpacingAtAge(age));
            p = PopulationCatchUp::Run(p, income, limit, foodPerPop, chunk);
            done += chunk;
            const Platform::DateTime at =
                done == steps
                    ? end
                    : from + Platform::TimeSpan(done * Platform::TimeSpan::TicksPerMinute);
            history.Record(at, p, limit, income - p * foodPerPop, true);
        }
    } else if (minutes > 0.0f) {
        p = CatchUp(p, income, limit, foodPerPop, minutes);
    }
    model.SetPopulation(p);
}

PopulationManager::PopulationStatus PopulationManager::GetPopulationStatus() const {
    return StatusOf(TheModel().GetFoodIncome(), GetFoodConsume());
}

float PopulationManager::GetFoodConsume() const {
    return TheModel().Population() * foodPerPop;
}

std::map<PopulationManager::PopulationAlertType, Platform::DateTime>
PopulationManager::PredictPopsFoodAlert() {
    std::map<PopulationAlertType, Platform::DateTime> result;
    if (GetPopulationStatus() != PopulationStatus::growing)
        return result;
    auto& model = TheModel();
    const auto balance = PredictBalance(model.Population(), model.GetFoodIncome(),
                                        model.PopulationLimit(), foodPerPop);
    if (!balance)
        return result;
    const Platform::DateTime moment =
        Platform::Now() + Platform::TimeSpan(balance->minutes * Platform::TimeSpan::TicksPerMinute);
    result[PopulationAlertType::growingToStable] = moment;
    // Kept for ClearNotifications, which compares it with the clock on later frames.
    predictedGrowingToStableNotificationTime = moment;
    Platform::Log::Info(moment.ToString() + ": income: " + std::to_string(balance->income) +
                        " consume: " + std::to_string(balance->consume) +
                        " population:" + FloatText(balance->population) +
                        " hours: " + FloatText(static_cast<float>(balance->minutes) / 60.0f));
    return result;
}

void PopulationManager::UpdatePredictedPushes() {
    auto* notifications = PushNotificationManager::instance;
    // Older pushes go first, so repeated change events don't pile up several predictions.
    if (notifications != nullptr)
        notifications->ClearNotifications();
    const auto predicted = PredictPopsFoodAlert();
    const Platform::DateTime now = Platform::Now();
    for (const auto& [type, time] : predicted) {
        if (IsWorthNotifying(time, now) && notifications != nullptr)
            notifications->SendPoulationAlertNotification(type, time);
    }
}

void PopulationManager::ClearNotifications() {
    // True once the predicted moment is less than two minutes away or past, so a game still
    // running at that point drops the push.
    if (Platform::ElapsedBetween(Platform::Now(), predictedGrowingToStableNotificationTime) <
        NotificationLead) {
        if (auto* notifications = PushNotificationManager::instance)
            notifications->ClearNotifications();
    }
}

void PopulationManager::OnPopsFoodChanged(const void*, const Engine::EventArgs&) {
    UpdatePopulationMenuBar();
    UpdatePredictedPushes();
    const PopulationStatus current = GetPopulationStatus();
    // The field still holds the status before the event, which GetAlertType needs to tell the
    // direction; it is overwritten last.
    if (current != populationStatus)
        ShowAlertPopup(GetAlertType(populationStatus, current));
    populationStatus = current;
}

void PopulationManager::UpdatePopulationMenuBar() {
    if (PopulationBar == nullptr)
        return;
    auto& model = TheModel();
    // Floored, so a population of 9.97 shows as 9 until the tenth person is complete.
    PopulationBar->UpdateBar(static_cast<int>(std::floor(model.Population())),
                             model.PopulationLimit(), GetPopulationStatus());
}

}  // namespace Tarvic::Core
