#include "model/GameModelStorage.h"

#include <sys/stat.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

#include "model/GameModel.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Services.h"
#include "platform/serialization/FileEnvelope.h"
#include "platform/serialization/Format.h"
#include "platform/serialization/FormatError.h"
#include "platform/serialization/SaveDump.h"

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

// The save file as it stood when this run last wrote or read it, so that the
// next save can tell it is still that file without reading it back.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const fs::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{
        info.st_dev, info.st_ino, info.st_size,
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// Read by the writer's thread, set by loads on the main one.
std::mutex knownSaveMutex;
std::optional<FileIdentity> knownSave;

void RememberSave(const fs::path& save) {
    const auto identity = IdentityOf(save);
    std::lock_guard lock(knownSaveMutex);
    knownSave = identity;
}

void ForgetSave() {
    std::lock_guard lock(knownSaveMutex);
    knownSave.reset();
}

bool IsKnownSave(const fs::path& save) {
    const auto identity = IdentityOf(save);
    std::lock_guard lock(knownSaveMutex);
    return identity && knownSave && *identity == *knownSave;
}

// Whether a save that this run did not write or read is whole; a damaged one
// is set aside. Only a file changed behind the game's back gets here.
bool IsWholeSave(const fs::path& save) {
    std::string error;
    const auto current = Platform::Files::ReadDataFile(save, limits.maxFileSize, &error);
    if (current) {
        try {
            Serialization::FileEnvelope::Open(*current, limits);
        } catch (const Serialization::FormatError& failure) {
            error = failure.what();
        }
    }
    if (current && error.empty())
        return true;
    // About to be replaced; kept under another name instead of lost.
    Platform::Log::Error("the save file " + save.string() + " is damaged: " + error);
    SetAside(save, "damaged");
    return false;
}

// Makes the current save the backup before it is replaced, by renaming: a
// second name for the same bytes, no copy and no read. The atomic write that
// follows gives the save a new file while the backup keeps the old one; the
// directory sync at the end of that write makes both names durable. A
// damaged save must not push out a good backup.
void KeepBackup(const fs::path& save, const fs::path& backup) {
    if (!Exists(save))
        return;
    if (!IsKnownSave(save) && !IsWholeSave(save))
        return;
    std::error_code failed;
    // After a save that failed the backup is this same file already; a rename
    // between two names of one file does nothing, which would leave the
    // second name behind.
    if (fs::equivalent(save, backup, failed))
        return;
    fs::path linked = backup;
    linked += ".tmp";
    fs::remove(linked, failed);
    fs::create_hard_link(save, linked, failed);
    if (!failed) {
        fs::rename(linked, backup, failed);
        std::error_code ignored;
        if (!failed) {
            if (fs::exists(fs::symlink_status(linked, ignored)))
                fs::remove(linked, ignored);
            return;
        }
        fs::remove(linked, ignored);
    }
    // File systems without hard links: the save itself becomes the backup.
    // Until the new save is renamed into place only the backup exists, which
    // loads as well.
    fs::rename(save, backup, failed);
    if (failed)
        Platform::Log::Error("cannot keep the previous save as " + backup.string() + ": " +
                             failed.message());
}

// The whole durable save; runs where the file writer runs it.
bool WriteSave(const fs::path& save, const fs::path& backup, std::string_view bytes,
               Platform::Failure& failure) {
    KeepBackup(save, backup);
    if (!Platform::Files::WriteAtomically(save, bytes, &failure))
        return false;
    RememberSave(save);
    return true;
}

// Kept on the main thread only.
GameModelStorage::SaveOutcome lastOutcome;
bool savesHeld = false;

void Report(bool ok, const Platform::Failure& failure) {
    lastOutcome.ok = ok;
    lastOutcome.error = ok ? std::string() : failure.text;
    lastOutcome.cause = ok ? Platform::Failure::Cause::none : failure.cause;
    if (!ok)
        Platform::Log::Error("cannot save the game: " + failure.text);
}

// Versions a newer build may have written; anything beyond is damage.
constexpr std::uint32_t NewestPlausibleFormat = Serialization::FormatVersion + 100;
constexpr std::int64_t NewestPlausibleModel = GameModel::CurrentVersion + 1000;

// The root's model version, read with the file's own class table; none when
// the file is not well formed or has no such field.
std::optional<std::int64_t> DumpedModelVersion(std::string_view bytes) {
    return Serialization::SaveDump::RootInt(bytes, "GameModel", "version", limits);
}

std::string NewerBuildText() {
    return "it was written by a newer version of the game; this one knows model version " +
           std::to_string(GameModel::CurrentVersion) + " and file format " +
           std::to_string(Serialization::FormatVersion);
}

}  // namespace

bool GameModelStorage::IsFromNewerBuild(std::string_view bytes) {
    if (const auto format = Serialization::FileEnvelope::Version(bytes);
        format && *format > Serialization::FormatVersion)
        return *format <= NewestPlausibleFormat;
    const auto version = DumpedModelVersion(bytes);
    return version && *version > GameModel::CurrentVersion && *version <= NewestPlausibleModel;
}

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

std::unique_ptr<GameModel> GameModelStorage::ReadFile(const fs::path& file, std::string* error,
                                                      bool* newer) {
    std::string why;
    const auto bytes = Platform::Files::ReadDataFile(file, limits.maxFileSize, &why);
    if (!bytes) {
        if (newer != nullptr)
            *newer = false;
        if (error != nullptr)
            *error = why;
        return nullptr;
    }
    return ReadBytes(*bytes, error, newer);
}

std::unique_ptr<GameModel> GameModelStorage::ReadBytes(std::string_view bytes, std::string* error,
                                                       bool* newer) {
    std::string why;
    bool fromNewerBuild = false;
    auto model = Deserialize(bytes, &why);
    // A newer build may have changed the classes so that this one cannot
    // decode its file at all: its refusal is no proof of damage.
    if (model ? model->Version() > GameModel::CurrentVersion : IsFromNewerBuild(bytes)) {
        fromNewerBuild = !model || model->Version() <= NewestPlausibleModel;
        why = fromNewerBuild
                  ? NewerBuildText()
                  : "its model version " + std::to_string(model->Version()) + " is impossible";
        model.reset();
    } else if (model && model->Version() < 0) {
        // Would run the migration again over content that has it.
        why = "its model version " + std::to_string(model->Version()) + " is impossible";
        model.reset();
    }
    if (newer != nullptr)
        *newer = fromNewerBuild;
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

    // Not this build's to read, replace or move: refused, kept as it is.
    const auto refuseNewer = [&result](const fs::path& file, const std::string& error) {
        result.model.reset();
        result.outcome = LoadOutcome::NewerVersion;
        result.error = file.filename().string() + ": " + error;
        Platform::Log::Error("the save file " + file.string() + " cannot be used: " + error +
                             "; it is kept untouched and nothing is saved over it");
        HoldSaves();
        return std::move(result);
    };

    try {
        if (saveExists) {
            std::string error;
            const auto before = IdentityOf(save);
            bool newer = false;
            result.model = ReadFile(save, &error, &newer);
            if (result.model) {
                result.outcome = LoadOutcome::Loaded;
                // Unless it changed while it was read, the next save may
                // make it the backup without reading it again.
                if (before && before == IdentityOf(save))
                    RememberSave(save);
                return result;
            }
            if (newer)
                return refuseNewer(save, error);
            result.error = save.filename().string() + ": " + error;
            Platform::Log::Error("the save file " + save.string() + " cannot be read: " + error);
        }
        if (!saveExists)
            result.error = save.filename().string() + " is missing";
        if (backupExists) {
            std::string error;
            bool newer = false;
            result.model = ReadFile(backup, &error, &newer);
            if (newer)
                return refuseNewer(backup, error);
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
    if (savesHeld)
        return false;
    Serialization::WriteResult written;
    try {
        written = Serialize(model);
    } catch (const std::exception& failure) {
        written.error = failure.what();
    }
    if (!written.error.empty()) {
        Report(false, {Platform::Failure::Cause::other, written.error});
        return false;
    }
    // Told at once by a writer of the frame, at a later frame by a background one.
    auto failed = std::make_shared<bool>(false);
    const fs::path save = StorageFilePath();
    Platform::Services::GetFileWriter().Submit(
        save,
        [save, backup = BackupFilePath(), bytes = std::move(written.bytes)](
            Platform::Failure& failure) { return WriteSave(save, backup, bytes, failure); },
        [failed](bool ok, const Platform::Failure& failure) {
            *failed = !ok;
            Report(ok, failure);
        });
    return !*failed;
}

GameModelStorage::SaveOutcome GameModelStorage::LastSaveOutcome() {
    return lastOutcome;
}

void GameModelStorage::HoldSaves() {
    savesHeld = true;
}

bool GameModelStorage::AreSavesHeld() {
    return savesHeld;
}

void GameModelStorage::ForgetRun() {
    lastOutcome = SaveOutcome{};
    savesHeld = false;
    ForgetSave();
}

namespace {
[[maybe_unused]] const bool runRegistered = Platform::ProcessState::Register(
    "GameModelStorage run", [] { GameModelStorage::ForgetRun(); },
    [] {
        std::lock_guard lock(knownSaveMutex);
        return lastOutcome.ok && lastOutcome.error.empty() && !savesHeld && !knownSave;
    });
}  // namespace

void GameModelStorage::ResetStorage() {
    ForgetSave();
    std::error_code ignored;
    fs::remove(StorageFilePath(), ignored);
    fs::remove(BackupFilePath(), ignored);
    fs::path linked = BackupFilePath();
    linked += ".tmp";
    fs::remove(linked, ignored);
}

}  // namespace Tarvic::Core::Model
