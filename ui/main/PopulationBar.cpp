#include "ui/main/PopulationBar.h"

#include <string>

#include "core/GlobalRepository.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "model/GameModel.h"
#include "services/LocalizationManager.h"
#include "ui/shared/Wording.h"

namespace Tarvic::Scripts::UI::MainScreen {

void PopulationBar::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("PopulationText", PopulationText)
        .Bind("IndicatorGreen", IndicatorGreen)
        .Bind("IndicatorYellow", IndicatorYellow)
        .Bind("IndicatorRed", IndicatorRed)
        .Bind("FoodBalance", FoodBalance);
}

void PopulationBar::OnBound() {
    updateLocale = Engine::Subscription<>(Memdra::Localization::LocalizationManager::UpdateLocale,
                                          [this](const void*, const Engine::EventArgs&) {
                                              PrintPopulation(shownPopulation, shownLimit);
                                              PrintFoodBalance();
                                          });
}

void PopulationBar::OnDestroy() {
    updateLocale.Reset();
    // The manager outlives scene loads; it must not call a bar that is gone.
    auto* manager = Core::PopulationManager::instance;
    if (manager != nullptr && manager->PopulationBar == this)
        manager->PopulationBar = nullptr;
}

void PopulationBar::UpdateBar(int population, int populationLimit,
                              PopulationStatus populationStatus) {
    PrintPopulation(population, populationLimit);
    PrintFoodBar(populationStatus);
    PrintFoodBalance();
}

void PopulationBar::PrintFoodBalance() {
    const auto& model = Core::GlobalRepository::GameModel;
    FoodBalance->Owner().SetActive(model != nullptr);
    if (model != nullptr)
        FoodBalance->SetText(
            Tarvic::UI::Wording::FoodBalanceText(Tarvic::UI::Wording::FoodBalance(*model)));
}

void PopulationBar::PrintPopulation(int population, int populationLimit) {
    shownPopulation = population;
    shownLimit = populationLimit;
    PopulationText->SetText(Tarvic::UI::Wording::Fill(
        Tarvic::UI::Wording::Text("population_bar_text"),
        {{"population", std::to_string(population)}, {"limit", std::to_string(populationLimit)}}));
}

void PopulationBar::PrintFoodBar(PopulationStatus populationStatus) {
    // With all three off before the switch, at most one ends up lit.
    IndicatorGreen->SetActive(false);
    IndicatorYellow->SetActive(false);
    IndicatorRed->SetActive(false);
    switch (populationStatus) {
        case PopulationStatus::growing:
            IndicatorGreen->SetActive(true);
            break;
        case PopulationStatus::stable:
            IndicatorYellow->SetActive(true);
            break;
        case PopulationStatus::decreasing:
            IndicatorRed->SetActive(true);
            break;
    }
}

}  // namespace Tarvic::Scripts::UI::MainScreen
