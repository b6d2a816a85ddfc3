#include "ui/shared/Wording.h"

#include <utility>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/PopulationManager.h"
#include "model/GameModel.h"
#include "services/LocalizationManager.h"

namespace Tarvic::UI {

namespace {

std::string Count(const char* key, std::int64_t n) {
    return Wording::Fill(Wording::Text(key), {{"n", Wording::Number(n)}});
}

}  // namespace

std::string Wording::Text(const std::string& key) {
    const auto* manager = Memdra::Localization::LocalizationManager::instance;
    return manager != nullptr ? manager->GetLocalizedValue(key, true) : std::string("--");
}

std::string Wording::Number(std::int64_t n) {
    const auto* manager = Memdra::Localization::LocalizationManager::instance;
    return manager != nullptr ? manager->FormatInteger(n) : std::to_string(n);
}

std::string Wording::Fill(std::string text, const std::map<std::string, std::string>& values) {
    return Memdra::Localization::LocalizationManager::Fill(std::move(text), values);
}

std::pair<Wording::TimePart, Wording::TimePart> Wording::DurationParts(double seconds) {
    if (!(seconds > 0.0))
        seconds = 0.0;
    // A year is past anything the game asks: the text stays short.
    constexpr double longest = 365.0 * 24.0 * 3600.0;
    const auto whole = static_cast<std::int64_t>(std::ceil(std::min(seconds, longest)));
    constexpr std::int64_t minute = 60;
    constexpr std::int64_t hour = 60 * minute;
    constexpr std::int64_t day = 24 * hour;
    using enum TimeUnit;
    if (whole < minute)
        return {{Seconds, whole}, {Seconds, 0}};
    if (whole < hour)
        return {{Minutes, whole / minute}, {Seconds, whole % minute}};
    if (whole < day) {
        const std::int64_t minutes = (whole + minute - 1) / minute;
        if (minutes >= 24 * 60)
            return {{Days, 1}, {Hours, 0}};
        return {{Hours, minutes / 60}, {Minutes, minutes % 60}};
    }
    const std::int64_t hours = (whole + hour - 1) / hour;
    return {{Days, hours / 24}, {Hours, hours % 24}};
}

std::string Wording::Duration(double seconds) {
    static constexpr const char* keys[] = {"duration_seconds", "duration_minutes", "duration_hours",
                                           "duration_days"};
    const auto [big, small] = DurationParts(seconds);
    const char* bigKey = keys[static_cast<int>(big.unit)];
    if (small.count == 0)
        return Count(bigKey, big.count);
    return Count(bigKey, big.count) + " " + Count(keys[static_cast<int>(small.unit)], small.count);
}

std::optional<double> Wording::SecondsFor(double points, double pointsPerSecond) {
    if (!(pointsPerSecond > 0.0) || !std::isfinite(pointsPerSecond) || std::isnan(points))
        return std::nullopt;
    return std::max(points, 0.0) / pointsPerSecond;
}

std::string Wording::TakesText(double points, double pointsPerSecond) {
    const std::optional<double> seconds = SecondsFor(points, pointsPerSecond);
    if (!seconds)
        return std::string();
    return Fill(Text("card_duration"), {{"time", Duration(*seconds)}});
}

int Wording::FoodBalance(float foodIncome, float foodConsume) {
    const auto round = [](float value) {
        const double even = std::nearbyint(static_cast<double>(value));
        if (std::isnan(even))
            return 0.0;
        return std::clamp(even, -1e9, 1e9);
    };
    return static_cast<int>(round(foodIncome) - round(foodConsume));
}

int Wording::FoodBalance(const Core::Model::GameModel& model) {
    const auto* manager = Core::PopulationManager::instance;
    const float perHead = manager != nullptr ? manager->FoodPerPop() : 1.0f;
    return FoodBalance(model.GetFoodIncome(), model.Population() * perHead);
}

std::string Wording::FoodBalanceText(int balance) {
    // A true minus sign: a hyphen reads as a dash beside the arrow.
    const std::string amount = balance > 0 ? "+" + Number(balance)
                               : balance < 0
                                   ? "\u2212" + Number(-static_cast<std::int64_t>(balance))
                                   : Number(0);
    const char* key = balance > 0   ? "food_balance_growing"
                      : balance < 0 ? "food_balance_decreasing"
                                    : "food_balance_stable";
    return Fill(Text(key), {{"amount", amount}});
}

}  // namespace Tarvic::UI
