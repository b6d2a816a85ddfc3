#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "model/GameModelStorage.h"
#include "platform/DateTime.h"

namespace Tarvic::Scripts {

// Brings the game up when the engine creates it: the frame rate, the model
// (loaded, recovered or new), the events catalogue, analytics, the internal
// version and the publisher's start of play. On every frame, first of the
// managers, it hears how the writes handed to the file writer went, and
// writes the settings again while their save fails. At quit
// it reports the end of play.
class GameManager : public Engine::Component {
public:
    static constexpr int TargetFrameRate = 60;
    // How often a settings save that failed is tried again.
    static constexpr double SettingsRetrySeconds = 5.0;

    // The model this manager built because no save could be loaded; null when
    // the save was loaded. Owned by the global repository.
    Core::Model::GameModel* CreatedModel() const { return gameModel; }
    // What became of the save at start (NoSave on a first launch).
    Core::Model::GameModelStorage::LoadOutcome LoadOutcome() const { return loadOutcome; }
    // Whether the world is still the save as it was read, but for what the
    // clock moves on its own: the points of the work under way, the
    // population, the moments credited up to and the chronicle's record of
    // them. The next start gives all of that back from the same file. A save
    // read whole and current only: a backup, a migration or a chronicle begun
    // now is news, as is every status, loot, stock or event changed since.
    bool IsTheSaveAsRead() const;

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnQuit() override;

private:
    void RemoveStaleTemporaryFiles();
    void RetryFailedSettingsSave();
    void InitGameModel();
    void InitEventsPool();
    void InitPublisherSdk();

    // What changes only by a step of the rules or of the player: statuses,
    // loot, stock and events, in a fixed order.
    static std::vector<std::int64_t> Standing(const Core::Model::GameModel& model);

    Core::Model::GameModel* gameModel = nullptr;
    // The standing of the save as read; none unless it was read whole and current.
    std::optional<std::vector<std::int64_t>> standingAsRead;
    std::optional<Platform::DateTime> lastSettingsRetry;
    Core::Model::GameModelStorage::LoadOutcome loadOutcome =
        Core::Model::GameModelStorage::LoadOutcome::NoSave;
};

}  // namespace Tarvic::Scripts
