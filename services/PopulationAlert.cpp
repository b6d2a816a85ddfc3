/*
 * Converts population alerts to their names and back, with the switch as the single table for both
 * directions.
 */
#include "services/PopulationAlert.h"

namespace Tarvic::Core {

const char* AlertTypeName(PopulationAlertType alert) {
    switch (alert) {
        case PopulationAlertType::none:
            return "none";
        case PopulationAlertType::growing:
            return "growing";
        case PopulationAlertType::decreasing:
            return "decreasing";
        case PopulationAlertType::growingToStable:
            return "growingToStable";
        case PopulationAlertType::decreasingToStable:
            return "decreasingToStable";
        case PopulationAlertType::populationLimit:
            return "populationLimit";
    }
    // Reached by a value outside the enumeration, such as a cast integer.
    return "none";
}

std::optional<PopulationAlertType> AlertTypeByName(std::string_view name) {
    // Relies on values without gaps and populationLimit as the last: "decreasing" matches at 2,
    // and an unknown name runs past 5 to nullopt.
    for (int value = 0; value <= static_cast<int>(PopulationAlertType::populationLimit); ++value) {
        const auto alert = static_cast<PopulationAlertType>(value);
        if (name == AlertTypeName(alert))
            return alert;
    }
    return std::nullopt;
}

}  // namespace Tarvic::Core
