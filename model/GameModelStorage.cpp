#include "model/GameModelStorage.h"

#include <exception>
#include <optional>
#include <system_error>

#include "model/GameModel.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/serialization/FileEnvelope.h"
#include "platform/serialization/FormatError.h"

namespace Tarvic::Core::Model {

namespace fs = std::filesystem;
namespace Serialization = Platform::Serialization;

namespace {

const Serialization::Limits limits{};

bool Exists(const fs::path& file) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(file, ignored));
}

std::optional<fs::path> SetAside(const fs::path& file, std::string_view reason) {
    std::string error;
    auto moved = Platform::Files::MoveAside(file, reason, &error);
    if (moved)
        Platform::Log::Error("moved " + file.string() + " aside to " + moved->string());
    else
        Platform::Log::Error(error);
    return moved;
}

// Makes the current save the backup before it is replaced, but only when it
// is a whole save: a damaged one must not push out a good backup.
void KeepBackup(const fs::path& save, const fs::path& backup) {
    if (!Exists(save))
        return;
    std::string error;
    const auto current = Platform::Files::ReadDataFile(save, limits.maxFileSize, &error);
    if (current) {
        try {
            Serialization::FileEnvelope::Open(*current, limits);
        } catch (const Serialization::FormatError& failure) {
            error = failure.what();
        }
    }
    if (!current || !error.empty()) {
        // About to be replaced; kept under another name instead of lost.
        Platform::Log::Error("the save file " + save.string() + " is damaged: " + error);
        SetAside(save, "damaged");
        return;
    }

    // A second name for the same bytes: no copy, and the atomic write that
    // follows gives the save a new file while the backup keeps the old one.
    // The directory sync at the end of that write makes both names durable.
    std::error_code failed;
    fs::path linked = backup;
    linked += ".tmp";
    fs::remove(linked, failed);
    fs::create_hard_link(save, linked, failed);
    if (!failed) {
        fs::rename(linked, backup, failed);
        if (!failed)
            return;
        std::error_code ignored;
        fs::remove(linked, ignored);
    }
    // File systems without hard links get a copy.
    if (!Platform::Files::WriteAtomically(backup, *current, &error))
        Platform::Log::Error("cannot keep the previous save as " + backup.string() + ": " + error);
}

}  // namespace

fs::path GameModelStorage::StorageFilePath() {
    // Worked out at every use: tests and --data-dir change the directory.
    return Platform::Services::GetDataDirectory() / "game_model.dat";
}

fs::path GameModelStorage::BackupFilePath() {
    fs::path backup = StorageFilePath();
    backup += ".bak";
    return backup;
}

bool GameModelStorage::IsSaveExists() {
    return Exists(StorageFilePath()) || Exists(BackupFilePath());
}

Serialization::WriteResult GameModelStorage::Serialize(const GameModel& model,
                                                       const Serialization::WriteOptions& options) {
    return Serialization::ObjectGraph::Write(model, options);
}

std::unique_ptr<GameModel> GameModelStorage::Deserialize(std::string_view bytes,
                                                         std::string* error) {
    Serialization::ReadOptions options;
    options.limits = limits;
    options.AfterLoad<Building>(&Building::SetCountryRegionDefault);
    auto result = Serialization::ObjectGraph::Read<GameModel>(bytes, options);
    if (error != nullptr)
        *error = std::move(result.error);
    return std::move(result.root);
}

std::unique_ptr<GameModel> GameModelStorage::ReadFile(const fs::path& file, std::string* error) {
    std::string why;
    const auto bytes = Platform::Files::ReadDataFile(file, limits.maxFileSize, &why);
    std::unique_ptr<GameModel> model;
    if (bytes)
        model = Deserialize(*bytes, &why);
    if (error != nullptr)
        *error = model ? std::string() : why;
    return model;
}

GameModelStorage::LoadResult GameModelStorage::LoadOrRecover() {
    LoadResult result;
    const fs::path save = StorageFilePath();
    const fs::path backup = BackupFilePath();
    const bool saveExists = Exists(save);
    const bool backupExists = Exists(backup);
    if (!saveExists && !backupExists)
        return result;

    try {
        if (saveExists) {
            std::string error;
            result.model = ReadFile(save, &error);
            if (result.model) {
                result.outcome = LoadOutcome::Loaded;
                return result;
            }
            result.error = save.filename().string() + ": " + error;
            Platform::Log::Error("the save file " + save.string() + " cannot be read: " + error);
        }
        if (backupExists) {
            std::string error;
            result.model = ReadFile(backup, &error);
            if (result.model) {
                result.outcome = LoadOutcome::LoadedBackup;
                Platform::Log::Error("loaded the previous save " + backup.string());
                // The next save writes a new file there; the unreadable one is kept.
                if (saveExists) {
                    if (auto moved = SetAside(save, "unreadable"))
                        result.movedAside.push_back(*moved);
                }
                return result;
            }
            if (!result.error.empty())
                result.error += "; ";
            result.error += backup.filename().string() + ": " + error;
            Platform::Log::Error("the backup save " + backup.string() +
                                 " cannot be read: " + error);
        }
    } catch (const std::exception& failure) {
        result.model.reset();
        result.error = failure.what();
        Platform::Log::Error(std::string("loading the save failed: ") + failure.what());
    }

    result.outcome = LoadOutcome::Unreadable;
    for (const fs::path& file : {save, backup}) {
        if (Exists(file)) {
            if (auto moved = SetAside(file, "unreadable"))
                result.movedAside.push_back(*moved);
        }
    }
    Platform::Log::Error("no readable save; a new world is built");
    return result;
}

std::unique_ptr<GameModel> GameModelStorage::Load() {
    return LoadOrRecover().model;
}

bool GameModelStorage::Save(const GameModel& model) {
    try {
        const auto written = Serialize(model);
        if (!written.error.empty()) {
            Platform::Log::Error("cannot save the game: " + written.error);
            return false;
        }
        const fs::path save = StorageFilePath();
        KeepBackup(save, BackupFilePath());
        std::string error;
        if (!Platform::Files::WriteAtomically(save, written.bytes, &error)) {
            Platform::Log::Error("cannot save the game: " + error);
            return false;
        }
        return true;
    } catch (const std::exception& failure) {
        Platform::Log::Error(std::string("cannot save the game: ") + failure.what());
        return false;
    }
}

void GameModelStorage::ResetStorage() {
    std::error_code ignored;
    fs::remove(StorageFilePath(), ignored);
    fs::remove(BackupFilePath(), ignored);
    fs::path linked = BackupFilePath();
    linked += ".tmp";
    fs::remove(linked, ignored);
}

}  // namespace Tarvic::Core::Model
