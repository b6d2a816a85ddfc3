#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace Tarvic::Core::Model {
class GameModel;
}

namespace Tarvic::UI {

// The short phrases several screens share, made from localization keys: how
// long something takes and the tribe's food balance.
class Wording {
public:
    Wording() = delete;

    // The text of a localization key, as written ("--" without the service).
    static std::string Text(const std::string& key);
    // A whole number as the current language writes it.
    static std::string Number(std::int64_t n);
    // `text` with each "{name}" replaced by its value.
    static std::string Fill(std::string text, const std::map<std::string, std::string>& values);

    // "10 s", "2 min", "1 min 27 s", "1 h 5 min", "3 d 2 h": the two largest
    // units, the last one rounded up, so a wait never reads shorter than it is.
    static std::string Duration(double seconds);
    // The units of a duration as Duration counts them, for texts that say them
    // otherwise (in words, for the screen reader).
    enum class TimeUnit { Seconds, Minutes, Hours, Days };
    struct TimePart {
        TimeUnit unit;
        std::int64_t count;
    };
    // The larger part, and the smaller one (count 0 when there is none).
    static std::pair<TimePart, TimePart> DurationParts(double seconds);
    // The seconds `points` take at `pointsPerSecond`; none without a positive speed.
    static std::optional<double> SecondsFor(double points, double pointsPerSecond);

    // "Takes 2 min at today's speed"; empty without a positive speed.
    static std::string TakesText(double points, double pointsPerSecond);

    // Food gathered less food eaten, each rounded as the food status rounds
    // (halves to the even neighbour): positive exactly while the tribe grows.
    static int FoodBalance(float foodIncome, float foodConsume);
    // The same for the model in play (its income, its population eating
    // what the population manager says a head eats).
    static int FoodBalance(const Core::Model::GameModel& model);
    // "▲ +12 food", "= 0 food", "▼ −3 food".
    static std::string FoodBalanceText(int balance);
};

}  // namespace Tarvic::UI
