// TODO(save file): placeholder until the object-graph writer lands.
#include "model/GameModelStorage.h"

#include <filesystem>

#include "model/GameModel.h"
#include "platform/Services.h"

namespace Tarvic::Core::Model {

const std::string& GameModelStorage::StorageFilePath() {
    static const std::string path =
        Platform::Services::GetDataDirectory().string() + "/game_model.dat";
    return path;
}

bool GameModelStorage::IsSaveExists() {
    return std::filesystem::exists(StorageFilePath());
}

std::unique_ptr<GameModel> GameModelStorage::Load() {
    return nullptr;
}

void GameModelStorage::Save(const GameModel&) {}

void GameModelStorage::ResetStorage() {
    std::error_code ignored;
    std::filesystem::remove(StorageFilePath(), ignored);
}

}  // namespace Tarvic::Core::Model
