#pragma once

#include <memory>
#include <string>

namespace Tarvic::Core::Model {

class GameModel;

// The one save file of the game: "<data directory>/game_model.dat".
class GameModelStorage {
public:
    GameModelStorage() = delete;

    static bool IsSaveExists();
    // nullptr when there is no file.
    static std::unique_ptr<GameModel> Load();
    static void Save(const GameModel& model);
    static void ResetStorage();

private:
    static const std::string& StorageFilePath();
};

}  // namespace Tarvic::Core::Model
