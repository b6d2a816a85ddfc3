#pragma once

#include <optional>
#include <string_view>

namespace Tarvic::Core {

// The alerts of the population: what the population manager shows as a
// pop-up and the notification manager carries in a payload. Their names are
// also text: payloads, localization keys, picture paths, analytics events.
enum class PopulationAlertType {
    none = 0,
    growing = 1,
    decreasing = 2,
    growingToStable = 3,
    decreasingToStable = 4,
    populationLimit = 5,
};

const char* AlertTypeName(PopulationAlertType alert);
std::optional<PopulationAlertType> AlertTypeByName(std::string_view name);

}  // namespace Tarvic::Core
