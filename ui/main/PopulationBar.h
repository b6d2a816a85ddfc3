#pragma once

#include "core/PopulationManager.h"
#include "engine/View.h"

namespace Tarvic::Engine {
class TextLabel;
}

namespace Tarvic::Scripts::UI::MainScreen {

// The head count and a three-colour food indicator at the top of the main
// screen; the population manager calls UpdateBar on every change.
//
// Template: "PopulationText" (text label), "IndicatorGreen",
// "IndicatorYellow", "IndicatorRed".
class PopulationBar : public Engine::View, public Core::PopulationBarView {
public:
    using PopulationStatus = Core::PopulationManager::PopulationStatus;

    void UpdateBar(int population, int populationLimit, PopulationStatus populationStatus) override;

    Engine::TextLabel* PopulationText = nullptr;
    Engine::SceneObject* IndicatorGreen = nullptr;
    Engine::SceneObject* IndicatorYellow = nullptr;
    Engine::SceneObject* IndicatorRed = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnDestroy() override;

private:
    void PrintPopulation(int population, int populationLimit);
    void PrintFoodBar(PopulationStatus populationStatus);
};

}  // namespace Tarvic::Scripts::UI::MainScreen
