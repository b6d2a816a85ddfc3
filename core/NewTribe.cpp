#include "core/NewTribe.h"

#include <cmath>
#include <utility>

#include "core/FrontEnd.h"
#include "core/Game.h"
#include "core/GameScene.h"
#include "core/GlobalRepository.h"
#include "core/PointsProcessor.h"
#include "core/PopulationManager.h"
#include "model/GameModel.h"
#include "platform/Log.h"
#include "services/AnalyticsReporter.h"

namespace Tarvic::Core {

std::vector<std::pair<std::string, std::string>> NewTribe::Figures(const Model::GameModel& model) {
    using Model::Building;
    int technologies = 0;
    for (const auto& tech : model.GetTechnologies())
        technologies += tech->Status() == Model::Tech::TechStatus::finished ? 1 : 0;
    int buildings = 0;
    int upgrades = 0;
    for (const auto& building : model.GetBuildings()) {
        buildings += building->Status() == Building::BuildingStatus::finished ? 1 : 0;
        for (const auto& upgrade : building->Upgrades())
            upgrades += upgrade->Status() == Building::BuildingStatus::finished ? 1 : 0;
    }
    const auto& history = model.History();
    return {
        {"population", std::to_string(static_cast<int>(std::floor(model.Population())))},
        {"largest_tribe", std::to_string(history.LargestTribe())},
        {"technologies", std::to_string(technologies)},
        {"buildings", std::to_string(buildings)},
        {"upgrades", std::to_string(upgrades)},
        {"played_minutes", std::to_string(history.PlayedSeconds() / 60)},
        {"away_minutes", std::to_string(history.AwaySeconds() / 60)},
        {"age_ended", history.EndingShown() ? "true" : "false"},
    };
}

SaveTransfer::Package NewTribe::RunningGame(const GameScene& objects) {
    std::vector<std::pair<std::string, Platform::DateTime>> ticks;
    if (objects.pointsProcessor != nullptr)
        ticks.emplace_back(PointsProcessor::LastTickKey, objects.pointsProcessor->LastTick());
    if (objects.populationManager != nullptr)
        ticks.emplace_back(PopulationManager::LastTickKey, objects.populationManager->LastTick());
    return SaveTransfer::FromRunningGame(*GlobalRepository::GameModel, ticks);
}

NewTribe::Outcome NewTribe::Start(
    const SaveTransfer::Package& current,
    std::function<void(const SaveTransfer::Refusal& refusal)> notStarted) {
    Outcome outcome;
    Platform::Failure why;
    const auto kept = SaveTransfer::KeepAside(current, KeptStem, &why);
    if (!kept) {
        Platform::Log::Error("new tribe refused: the current tribe could not be kept: " + why.text);
        // The player reads the class of the cause ("the disk is full"); the
        // log above keeps which step and file.
        outcome.error = why.text;
        outcome.reason = SaveTransfer::Because(why);
        return outcome;
    }
    outcome.ok = true;
    outcome.keptCopy = *kept;
    Platform::Log::Info("new tribe: the old one is kept as " + kept->string());
    if (const auto* model = GlobalRepository::GameModel.get())
        Memdra::Analytics::AnalyticsReporter::LogEvent(EventName, Figures(*model));
    outcome.handedOver = FrontEnd::Get().HandOverReplacedGame(*kept);
    // The world is replaced while the game is closed, as an import's is.
    Game::RequestRelaunch([notStarted = std::move(notStarted)] {
        SaveTransfer::Refusal refusal;
        if (SaveTransfer::Forget(&refusal)) {
            Platform::Log::Info("new tribe: a new world starts");
            return;
        }
        Platform::Log::Error("new tribe not started: " + refusal.error);
        if (notStarted)
            notStarted(refusal);
    });
    return outcome;
}

}  // namespace Tarvic::Core
