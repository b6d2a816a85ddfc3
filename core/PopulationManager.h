#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "core/CreditedTime.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "platform/DateTime.h"
#include "platform/TimeSpan.h"
#include "services/PopulationAlert.h"

namespace Tarvic::Core {

class PopulationBarView;

// Steps the population once a minute against the food balance, credits the
// minutes spent away, keeps the population bar current, shows an alert when
// the balance changes direction and schedules the "growth stops" notification.
class PopulationManager : public Engine::Component {
public:
    enum class PopulationStatus { growing = 0, stable = 1, decreasing = 2 };
    using PopulationAlertType = Core::PopulationAlertType;

    // Opens one alert pop-up for the alert; set by the scene's view setup.
    using AlertPopupFactory = std::function<void(PopulationAlertType)>;

    // The settings key of the last minute tick.
    static constexpr const char* LastTickKey = "population_processor_last_tick";
    // Minutes of 140 days: how far ahead the balance is looked for.
    static constexpr int PredictionMinutes = 201600;
    // A minute tick longer than this credits time the game was not running.
    static constexpr double AwaySeconds = 120.0;

    static PopulationManager* instance;

    // The bar on the main screen; may stay null (headless runs, tests).
    PopulationBarView* PopulationBar = nullptr;
    // Creates the alert pop-up under the pop-up canvas; empty until the views exist.
    AlertPopupFactory CreateAlertPopup;

    // Opens a new alert pop-up (earlier ones stay open).
    void ShowAlertPopup(PopulationAlertType alert);

    PopulationStatus CurrentStatus() const { return populationStatus; }
    Platform::DateTime LastTick() const { return lastTick; }
    Platform::DateTime PredictedGrowingToStableNotificationTime() const {
        return predictedGrowingToStableNotificationTime;
    }
    float FoodPerPop() const { return foodPerPop; }

    // The rules, on plain numbers, so that they can be checked and measured
    // without a scene.
    static PopulationStatus StatusOf(float foodIncome, float foodConsume);
    static PopulationAlertType GetAlertType(PopulationStatus oldStatus, PopulationStatus newStatus);
    // One minute step of population p.
    static float Step(float p, float foodIncome, int populationLimit, float foodPerPop);
    // The steps of a span of `minutes` (rounded up); the population afterwards.
    static float CatchUp(float p, float foodIncome, int populationLimit, float foodPerPop,
                         float minutes);

    struct Balance {
        int minutes = 0;  // from now, 1-based
        int income = 0;
        int consume = 0;
        float population = 0.0f;
    };
    // The first minute at which the rounded income meets the consumption of a
    // growing population, if it comes before the limit, a collapse to one
    // person or 140 days.
    static std::optional<Balance> PredictBalance(float p, float foodIncome, int populationLimit,
                                                 float foodPerPop);

    // How the same prediction sees the tribe reach `people` (rounded down).
    struct Reach {
        enum class Outcome {
            reached,     // after `minutes` (0: it is there already)
            foodStops,   // the balance, a decline or 140 days come first
            limitStops,  // the population limit is below it
        };
        Outcome outcome = Outcome::foodStops;
        int minutes = 0;
    };
    static Reach PredictReach(float p, float foodIncome, int populationLimit, float foodPerPop,
                              int people);

    // A predicted moment is only worth a notification when it is more than
    // two minutes away.
    static bool IsWorthNotifying(Platform::DateTime time, Platform::DateTime now);

    static const char* AlertTypeName(PopulationAlertType alert) {
        return Core::AlertTypeName(alert);
    }
    static std::optional<PopulationAlertType> AlertTypeByName(std::string_view name) {
        return Core::AlertTypeByName(name);
    }
    static const char* StatusName(PopulationStatus status);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void LoadLastTick();
    void SaveLastTick();
    void SetLastTick(Platform::DateTime tick);
    void UpdatePops();
    void CalcPops(Platform::TimeSpan timeSpent);
    PopulationStatus GetPopulationStatus() const;
    float GetFoodConsume() const;
    std::map<PopulationAlertType, Platform::DateTime> PredictPopsFoodAlert();
    void UpdatePredictedPushes();
    void ClearNotifications();
    void OnPopsFoodChanged(const void* sender, const Engine::EventArgs& arguments);
    void UpdatePopulationMenuBar();

    Platform::DateTime lastTick;
    CreditedTime credited;
    PopulationStatus populationStatus = PopulationStatus::growing;
    float foodPerPop = 1.0f;
    Platform::DateTime predictedGrowingToStableNotificationTime = Platform::DateTime::MinValue();

    bool isDuplicate = false;
    Engine::Subscription<> populationChanged;
    Engine::Subscription<> foodIncomeChanged;
    Engine::Subscription<PopulationAlertType> alertReceived;
};

// What the population manager needs of the population bar. The bar view
// implements it and the scene's view setup hands it to the manager.
class PopulationBarView {
public:
    virtual ~PopulationBarView() = default;
    virtual void UpdateBar(int population, int populationLimit,
                           PopulationManager::PopulationStatus populationStatus) = 0;
};

}  // namespace Tarvic::Core
