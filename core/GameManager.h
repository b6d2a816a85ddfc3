#pragma once

#include <optional>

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

    Core::Model::GameModel* gameModel = nullptr;
    std::optional<Platform::DateTime> lastSettingsRetry;
    Core::Model::GameModelStorage::LoadOutcome loadOutcome =
        Core::Model::GameModelStorage::LoadOutcome::NoSave;
};

}  // namespace Tarvic::Scripts
