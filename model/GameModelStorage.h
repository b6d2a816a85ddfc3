#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Failure.h"
#include "platform/serialization/ObjectGraph.h"

namespace Tarvic::Core::Model {

class GameModel;

// The one save file of the game: "<data directory>/game_model.dat", written
// by the object-graph serializer, with the previous good save kept beside it
// as "game_model.dat.bak".
//
// At start: if IsSaveExists(), Load() (or LoadOrRecover(), which says what
// happened); a null model means there is nothing readable and a new world
// is to be built. Load never loses a readable save: an unreadable file is
// moved aside under a dated name, never deleted.
class GameModelStorage {
public:
    GameModelStorage() = delete;

    enum class LoadOutcome {
        NoSave,        // neither the save nor its backup exists
        Loaded,        // the save was read
        LoadedBackup,  // the save could not be read, its backup could
        Unreadable,    // neither could be read; both were moved aside
        // The save (or the backup) comes from a newer build of the game: no
        // model, nothing moved, and saves are held (HoldSaves) so that the
        // file stays as that build left it.
        NewerVersion,
    };
    struct LoadResult {
        std::unique_ptr<GameModel> model;
        LoadOutcome outcome = LoadOutcome::NoSave;
        // Why the save (and the backup) could not be read, when they could not.
        std::string error;
        // Where unreadable files went.
        std::vector<std::filesystem::path> movedAside;
    };

    // Whether there is a save to load: the file, or its backup alone (left by
    // an earlier recovery).
    static bool IsSaveExists();
    // LoadOrRecover().model: nullptr when there is nothing readable.
    static std::unique_ptr<GameModel> Load();
    // The save; if it cannot be read, the backup (and the unreadable save is
    // moved aside); if neither, both are moved aside and the model is null.
    static LoadResult LoadOrRecover();
    // Durable: the previous good file becomes the backup, the new one replaces
    // it atomically. The model is made into bytes here; the platform's file
    // writer writes them, at once or on its own thread (a newer save then
    // replaces one still waiting). On any failure the last good file stays,
    // an error is logged on the main thread and LastSaveOutcome tells it;
    // false comes back when the failure is known at once. Nothing is thrown.
    static bool Save(const GameModel& model);

    struct SaveOutcome {
        bool ok = true;
        std::string error;  // why the save failed; empty when it did not
        Platform::Failure::Cause cause = Platform::Failure::Cause::none;  // its class
    };
    // How the newest save that finished went, as the main thread heard of it
    // (a background writer's outcome comes at a frame); ok before the first.
    // A failed save stays the outcome until one succeeds.
    static SaveOutcome LastSaveOutcome();
    // From now until ForgetRun, Save writes nothing: the file on disk is not
    // this build's to replace.
    static void HoldSaves();
    static bool AreSavesHeld();
    // Forgets what this run knew: the last outcome, held saves, and which
    // file it wrote.
    static void ForgetRun();
    // Deletes the save and its backup.
    static void ResetStorage();

    static std::filesystem::path StorageFilePath();
    static std::filesystem::path BackupFilePath();

    // The file format alone, without touching the disk: for tools and tests.
    static Platform::Serialization::WriteResult Serialize(
        const GameModel& model, const Platform::Serialization::WriteOptions& options = {});
    static std::unique_ptr<GameModel> Deserialize(std::string_view bytes, std::string* error);
    // Reads and decodes one file; no recovery, no side effects. A file of a
    // newer build is refused with `newer` set; one of an impossible model
    // version is refused as damaged. A symbolic link is refused, not followed.
    static std::unique_ptr<GameModel> ReadFile(const std::filesystem::path& file,
                                               std::string* error, bool* newer = nullptr);
    // The same checks on bytes already read (an import's save).
    static std::unique_ptr<GameModel> ReadBytes(std::string_view bytes, std::string* error,
                                                bool* newer = nullptr);
    // Whether well-formed bytes come from a newer build: a newer file format,
    // or a model version above this build's (read without the game's classes,
    // which a newer build may have changed).
    static bool IsFromNewerBuild(std::string_view bytes);
};

}  // namespace Tarvic::Core::Model
