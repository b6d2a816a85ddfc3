#pragma once

#include "core/PopulationManager.h"
#include "engine/Event.h"
#include "engine/View.h"

namespace Tarvic::Engine {
class TextLabel;
}

namespace Tarvic::Scripts::UI::MainScreen {

// The head count, a three-colour food indicator and the food balance beside
// it ("▲ +12 food", so the state reads without the colour) at the top of the
// main screen; the population manager calls UpdateBar on every change of the
// population or the food income.
//
// Template: "PopulationText" (text label), "IndicatorGreen",
// "IndicatorYellow", "IndicatorRed", "FoodBalance" (text label).
class PopulationBar : public Engine::View, public Core::PopulationBarView {
public:
    using PopulationStatus = Core::PopulationManager::PopulationStatus;

    void UpdateBar(int population, int populationLimit, PopulationStatus populationStatus) override;

    Engine::TextLabel* PopulationText = nullptr;
    Engine::SceneObject* IndicatorGreen = nullptr;
    Engine::SceneObject* IndicatorYellow = nullptr;
    Engine::SceneObject* IndicatorRed = nullptr;
    Engine::TextLabel* FoodBalance = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnDestroy() override;

private:
    void PrintPopulation(int population, int populationLimit);
    void PrintFoodBar(PopulationStatus populationStatus);
    void PrintFoodBalance();

    // What the bar shows, to word again in another language.
    int shownPopulation = 0;
    int shownLimit = 0;
    Engine::Subscription<> updateLocale;
};

}  // namespace Tarvic::Scripts::UI::MainScreen
