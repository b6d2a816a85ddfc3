#pragma once

#include "engine/Component.h"

namespace Tarvic::Core {

// Steps the population once a minute against the food balance.
// TODO(game loop): only the alert entry point exists so far.
class PopulationManager : public Engine::Component {
public:
    enum class PopulationStatus { growing = 0, stable = 1, decreasing = 2 };
    enum class PopulationAlertType {
        none = 0,
        growing = 1,
        decreasing = 2,
        growingToStable = 3,
        decreasingToStable = 4,
        populationLimit = 5,
    };

    static PopulationManager* instance;

    void ShowAlertPopup(PopulationAlertType alert);
};

}  // namespace Tarvic::Core
