#include "core/SaveTransfer.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/PointsProcessor.h"
#include "core/PopulationManager.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "model/NewBadge.h"
#include "platform/Base64.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/serialization/ByteReader.h"
#include "platform/serialization/ByteWriter.h"
#include "platform/serialization/FileEnvelope.h"
#include "platform/serialization/Format.h"
#include "platform/serialization/FormatError.h"

namespace Tarvic::Core {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Model::GameModelStorage;

namespace {

// The save's own bound, plus room for the settings.
constexpr std::size_t MaxPackageSize = Platform::Serialization::Limits{}.maxFileSize + 64u * 1024u;
constexpr std::size_t MaxSettingsSize = 64u * 1024u;

bool IsTickKey(std::string_view key) {
    return key == PointsProcessor::LastTickKey || key == PopulationManager::LastTickKey;
}

// A text shorter than the prefix is compared whole and doesn't match. An empty prefix matches
// everything, which CheckPackage has to rule out when it swaps the arguments.
bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// A reason in both forms: the player's by key, and the English one.
struct Why {
    std::string text;
    SaveTransfer::Reason reason;
};
Why Say(std::string key, std::string english, std::map<std::string, std::string> values = {}) {
    for (const auto& [name, value] : values) {
        const std::string placeholder = "{" + name + "}";
        for (std::size_t at = english.find(placeholder); at != std::string::npos;
             at = english.find(placeholder, at + value.size()))
            english.replace(at, placeholder.size(), value);
    }
    return {std::move(english), {std::move(key), std::move(values), {}}};
}

// A reason whose {why} is a failure on a file: the player reads its class,
// the log its own words.
Why SayBecause(std::string key, std::string english, const Platform::Failure& failure) {
    Why why = Say(std::move(key), std::move(english), {{"why", failure.text}});
    why.reason.values.clear();
    why.reason.keys["why"] = failure.Key();
    return why;
}

SaveTransfer::Checked Refuse(Why why) {
    SaveTransfer::Checked checked;
    checked.error = std::move(why.text);
    checked.reason = std::move(why.reason);
    return checked;
}

// The settings of a package, each carried key checked as the game reads it.
std::optional<SaveTransfer::Settings> ReadSettings(const Json& object, Why& error) {
    SaveTransfer::Settings settings;
    const auto& carried = SaveTransfer::CarriedKeys();
    for (const auto& [key, value] : object.items()) {
        if (std::find(carried.begin(), carried.end(), key) == carried.end()) {
            // A later game may carry more; what this one does not know stays behind.
            Platform::Log::Info("import: settings key \"" + key + "\" is not one this game keeps");
            continue;
        }
        if (IsTickKey(key)) {
            const auto tick = value.is_string()
                                  ? Platform::DateTime::FromBinaryString(value.get<std::string>())
                                  : std::nullopt;
            if (!tick || tick->Ticks() < 0 || tick->Ticks() > Platform::DateTime::MaxTicks) {
                error = Say("transfer_reason_setting_moment",
                            "its setting {key} is not a valid moment", {{"key", key}});
                return std::nullopt;
            }
            settings[key] = value.get<std::string>();
        } else if (value.is_number_integer()) {
            const auto number = value.get<std::int64_t>();
            if (number < INT32_MIN || number > INT32_MAX) {
                error = Say("transfer_reason_setting_range", "its setting {key} is out of range",
                            {{"key", key}});
                return std::nullopt;
            }
            settings[key] = static_cast<int>(number);
        } else {
            error = Say("transfer_reason_setting_number", "its setting {key} is not a whole number",
                        {{"key", key}});
            return std::nullopt;
        }
    }
    return settings;
}

SaveTransfer::Checked CheckPackage(std::string_view file) {
    using SaveTransfer = Tarvic::Core::SaveTransfer;
    if (file.size() > MaxPackageSize)
        return Refuse(Say("transfer_reason_too_large",
                          "the file has {bytes} bytes, more than an export can have",
                          {{"bytes", std::to_string(file.size())}}));
    using Envelope = Platform::Serialization::FileEnvelope;
    const Envelope::Opened opened =
        Envelope::Check(file, SaveTransfer::Magic, SaveTransfer::PackageVersion);
    switch (opened.fault) {
        case Envelope::Fault::none:
            break;
        case Envelope::Fault::truncatedHeader:
            return Refuse(Say("transfer_reason_short_header",
                              "the file is truncated: {bytes} bytes, shorter than the header",
                              {{"bytes", std::to_string(file.size())}}));
        case Envelope::Fault::wrongMagic:
            if (StartsWith(file, Platform::Serialization::Magic))
                return Refuse(Say(
                    "transfer_reason_bare_save",
                    "it is a bare save file, not an export (make one with tarvic-save export)"));
            return Refuse(Say("transfer_reason_not_export", "it is not an export of this game"));
        case Envelope::Fault::versionZero:
            return Refuse(
                Say("transfer_reason_version_zero", "the file is damaged: its version is 0"));
        case Envelope::Fault::newerVersion:
            return Refuse(Say("transfer_reason_newer",
                              "it was exported by a newer game (export version {version}; this "
                              "game reads version {known})",
                              {{"version", std::to_string(opened.version)},
                               {"known", std::to_string(SaveTransfer::PackageVersion)}}));
        case Envelope::Fault::truncatedBody:
            return Refuse(Say("transfer_reason_truncated",
                              "the file is truncated: {present} of its {length} bytes are there",
                              {{"present", std::to_string(opened.present)},
                               {"length", std::to_string(opened.length)}}));
        case Envelope::Fault::trailingBytes:
            return Refuse(Say("transfer_reason_trailing",
                              "the file has {bytes} stray bytes after its end",
                              {{"bytes", std::to_string(opened.present - opened.length)}}));
        case Envelope::Fault::badChecksum:
            return Refuse(Say("transfer_reason_checksum",
                              "the file is damaged: its checksum does not match its content"));
    }
    const std::string_view body = opened.body;

    if (body.size() < 4)
        return Refuse(Say("transfer_reason_no_settings", "the file is damaged: no settings"));
    const std::uint32_t headerLength = Platform::Serialization::ByteReader::Fixed32At(body, 0);
    if (headerLength > body.size() - 4 || headerLength > MaxSettingsSize)
        return Refuse(Say("transfer_reason_settings_overrun",
                          "the file is damaged: its settings run past its end"));
    const Json header = Json::parse(body.substr(4, headerLength), nullptr, false);
    const auto game = header.is_object() ? header.find("game") : header.end();
    if (!header.is_object() || game == header.end() || !game->is_string() || *game != "tarvic")
        return Refuse(Say("transfer_reason_settings_unreadable",
                          "the file is damaged: its settings are not readable"));
    SaveTransfer::Package package;
    const auto exported = header.find("exportedAt");
    const auto when = exported != header.end() && exported->is_string()
                          ? Platform::DateTime::FromIsoString(exported->get<std::string>(),
                                                              Platform::DateTimeKind::Local)
                          : std::nullopt;
    if (!when)
        return Refuse(Say("transfer_reason_no_date",
                          "the file is damaged: it does not say when it was exported"));
    package.exportedAt = *when;
    const auto settings = header.find("settings");
    if (settings == header.end() || !settings->is_object())
        return Refuse(Say("transfer_reason_no_settings", "the file is damaged: no settings"));
    Why error;
    auto read = ReadSettings(*settings, error);
    if (!read)
        return Refuse(error);
    package.settings = std::move(*read);
    package.save = std::string(body.substr(4 + headerLength));

    // The save, as the game would load it, refused as the game refuses it.
    std::string why;
    bool newer = false;
    auto model = GameModelStorage::ReadBytes(package.save, &why, &newer);
    if (!model)
        return Refuse(SayBecause(
            "transfer_reason_save_broken", "the save in it would not load: {why}",
            {newer ? Platform::Failure::Cause::newer : Platform::Failure::Cause::damaged, why}));
    SaveTransfer::Checked checked;
    checked.package = std::move(package);
    checked.model = std::move(model);
    return checked;
}

// The bytes of the file, if it is readable and decodes.
std::optional<std::string> ReadableSave(const fs::path& file, Platform::Failure* failure) {
    Platform::Failure why;
    auto bytes =
        Platform::Files::ReadDataFile(file, Platform::Serialization::Limits{}.maxFileSize, &why);
    bool newer = false;
    if (bytes && GameModelStorage::ReadBytes(*bytes, &why.text, &newer) != nullptr)
        return bytes;
    if (bytes)
        why.cause = newer ? Platform::Failure::Cause::newer : Platform::Failure::Cause::damaged;
    if (failure != nullptr)
        *failure = {why.cause, file.filename().string() + ": " + why.text};
    return std::nullopt;
}

bool Exists(const fs::path& file) {
    std::error_code ignored;
    // The status is that of a link itself, not of its target, so a dangling link counts as
    // existing and FreeName passes over its name. The error_code overload reports failure without
    // throwing.
    return fs::exists(fs::symlink_status(file, ignored));
}

SaveTransfer::Settings CarriedSettings(const Platform::SettingsStore& store) {
    SaveTransfer::Settings settings;
    for (const auto& key : SaveTransfer::CarriedKeys()) {
        // A key the store lacks is left out of the package, and ApplySettings later takes its
        // absence as an order to delete.
        if (auto value = store.Get(key))
            settings[key] = *value;
    }
    return settings;
}

// The time part has no separators, so 14:07:09 becomes 140709, and the result holds no colon,
// which Windows doesn't allow in file names.
std::string DateStem(Platform::DateTime when, bool withTime) {
    char text[32];
    if (withTime)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d%02d%02d", when.Year(), when.Month(),
                      when.Day(), when.Hour(), when.Minute(), when.Second());
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", when.Year(), when.Month(), when.Day());
    return text;
}

void ApplySettings(Platform::SettingsStore& store, const SaveTransfer::Settings& settings) {
    // Walks the carried keys and not the given settings, so a value of the old game can't survive
    // next to the new one. Settings outside the list are not touched.
    for (const auto& key : SaveTransfer::CarriedKeys()) {
        const auto found = settings.find(key);
        if (found == settings.end()) {
            store.DeleteKey(key);
        } else if (const int* number = std::get_if<int>(&found->second)) {
            store.SetInt(key, *number);
        } else {
            store.SetString(key, std::get<std::string>(found->second));
        }
    }
}

}  // namespace

const std::vector<std::string>& SaveTransfer::CarriedKeys() {
    // The managers' ticks, the menu's "new" flags and the guide's flag; the
    // device's own settings (locale, version, notifications) stay where they are.
    static const std::vector<std::string> keys{
        PointsProcessor::LastTickKey,
        PopulationManager::LastTickKey,
        Model::NewBadge::KeyOf(Model::NewBadge::Technologies),
        Model::NewBadge::KeyOf(Model::NewBadge::Buildings),
        Model::NewBadge::KeyOf(Model::NewBadge::Activities),
        "tutorial_finished",
    };
    return keys;
}

std::string SaveTransfer::Encode(const Package& package) {
    Json settings = Json::object();
    for (const auto& [key, value] : package.settings) {
        if (const int* number = std::get_if<int>(&value))
            settings[key] = *number;
        else
            settings[key] = std::get<std::string>(value);
    }
    const Json header{{"game", "tarvic"},
                      {"exportedAt", package.exportedAt.ToIsoString()},
                      {"settings", std::move(settings)}};
    const std::string headerText = header.dump();

    std::string body(4, '\0');
    Platform::Serialization::ByteWriter::PutFixed32(body.data(),
                                                    static_cast<std::uint32_t>(headerText.size()));
    body += headerText;
    body += package.save;
    return Platform::Serialization::FileEnvelope::Seal(body, PackageVersion, Magic);
}

SaveTransfer::Checked SaveTransfer::Check(std::string_view bytes) {
    try {
        if (!StartsWith(bytes, Magic) && !StartsWith(bytes, Platform::Serialization::Magic)) {
            // The text form pasted into a file reads as well.
            std::string ignored;
            if (auto decoded = Platform::Base64::Decode(bytes, &ignored);
                decoded && StartsWith(*decoded, Magic))
                return CheckPackage(*decoded);
        }
        return CheckPackage(bytes);
    } catch (const Platform::Serialization::FormatError& failure) {
        // The serializer's refusal; any other exception is a fault of the
        // check itself, not of the file, and is not dressed up as one.
        Why why =
            Say("transfer_reason_damaged", "the file is damaged: {why}", {{"why", failure.what()}});
        why.reason.values.clear();
        return Refuse(std::move(why));
    }
}

std::optional<SaveTransfer::Package> SaveTransfer::FromDataDirectory(std::string* error,
                                                                     Reason* reason) {
    Platform::Failure saveError;
    Platform::Failure backupError;
    auto save = ReadableSave(GameModelStorage::StorageFilePath(), &saveError);
    if (!save && Exists(GameModelStorage::BackupFilePath()))
        save = ReadableSave(GameModelStorage::BackupFilePath(), &backupError);
    if (!save) {
        // The player hears of the save, or of the backup when the save is missing.
        const bool saveMissing = !Exists(GameModelStorage::StorageFilePath());
        const Platform::Failure both{
            saveMissing ? backupError.cause : saveError.cause,
            saveError.text + (backupError.text.empty() ? std::string() : "; " + backupError.text)};
        const Why why =
            saveMissing && !Exists(GameModelStorage::BackupFilePath())
                ? Say("transfer_reason_no_save", "there is no save in {folder}",
                      {{"folder", Platform::Services::GetDataDirectory().string()}})
                : SayBecause("transfer_reason_unreadable_save", "no readable save: {why}", both);
        if (error != nullptr)
            *error = why.text;
        if (reason != nullptr)
            *reason = why.reason;
        return std::nullopt;
    }
    Package package;
    package.save = std::move(*save);
    package.settings = CarriedSettings(Platform::Services::GetSettings());
    package.exportedAt = Platform::Now();
    return package;
}

SaveTransfer::Package SaveTransfer::FromRunningGame(
    const Model::GameModel& model,
    const std::vector<std::pair<std::string, Platform::DateTime>>& ticks) {
    Package package;
    package.save = GameModelStorage::Serialize(model).bytes;
    package.settings = CarriedSettings(Platform::Services::GetSettings());
    // The ticks passed in replace those collected from the store, so the ones from the caller win.
    // Their text form is the one ReadSettings parses.
    for (const auto& [key, tick] : ticks)
        package.settings[key] = tick.ToBinaryString();
    package.exportedAt = Platform::Now();
    return package;
}

// With the plain name and "-2" taken, the result is the stem with "-3"; the numbers begin at 2
// because the plain name is the first.
fs::path SaveTransfer::FreeName(const fs::path& folder, const std::string& stem) {
    fs::path candidate = folder / (stem + Extension);
    for (int n = 2; Exists(candidate) && n < 10000; ++n)
        candidate = folder / (stem + "-" + std::to_string(n) + Extension);
    return candidate;
}

SaveTransfer::Reason SaveTransfer::Because(const Platform::Failure& failure) {
    return Reason{failure.Key(), {}, {}};
}

std::optional<fs::path> SaveTransfer::ExportTo(const fs::path& folder, const Package& package,
                                               Platform::Failure* failure) {
    const fs::path file = FreeName(folder, "tarvic-" + DateStem(package.exportedAt, false));
    Platform::Failure why;
    if (!Platform::Files::WriteAtomically(file, Encode(package), &why)) {
        if (failure != nullptr)
            *failure = std::move(why);
        return std::nullopt;
    }
    Platform::Log::Info("exported the game to " + file.string());
    return file;
}

std::optional<fs::path> SaveTransfer::KeepAside(const Package& package, const std::string& stem,
                                                Platform::Failure* failure) {
    const fs::path copy =
        FreeName(Platform::Services::GetDataDirectory(), stem + DateStem(package.exportedAt, true));
    Platform::Failure why;
    if (!Platform::Files::WriteAtomically(copy, Encode(package), &why)) {
        if (failure != nullptr)
            *failure = std::move(why);
        return std::nullopt;
    }
    return copy;
}

bool SaveTransfer::Forget(Refusal* refusal) {
    auto& store = Platform::Services::GetSettings();
    const Settings oldSettings = CarriedSettings(store);
    const auto fail = [&](Why why) {
        ApplySettings(store, oldSettings);
        store.Save();
        Platform::Log::Error("the game could not be taken out: " + why.text);
        if (refusal != nullptr)
            *refusal = Refusal{std::move(why.text), std::move(why.reason)};
        return false;
    };
    ApplySettings(store, {});
    if (!store.Save())
        return fail(
            Say("transfer_reason_settings_not_written", "the settings could not be written"));
    // The backup first: a save that stays then is still the game.
    for (const fs::path& file :
         {GameModelStorage::BackupFilePath(), GameModelStorage::StorageFilePath()}) {
        std::error_code failure;
        fs::remove(file, failure);
        if (!failure && Exists(file))
            failure = std::make_error_code(std::errc::file_exists);
        if (failure) {
            const std::string name = file.filename().string();
            Why why =
                SayBecause("transfer_reason_not_removed", name + " could not be removed: {why}",
                           {Platform::Failure::FromErrno(failure.value()), failure.message()});
            why.reason.values["file"] = name;
            return fail(std::move(why));
        }
    }
    return true;
}

SaveTransfer::Installed SaveTransfer::Install(const Package& package) {
    Installed installed;
    const fs::path save = GameModelStorage::StorageFilePath();
    const fs::path backup = GameModelStorage::BackupFilePath();
    auto& store = Platform::Services::GetSettings();
    const Settings oldSettings = CarriedSettings(store);

    // The game being replaced, as the next start would have loaded it; when
    // neither file reads, the save's bytes as they are.
    std::optional<std::string> oldSave = ReadableSave(save, nullptr);
    const bool saveUnreadable = !oldSave && Exists(save);
    if (!oldSave && Exists(backup))
        oldSave = ReadableSave(backup, nullptr);
    for (const fs::path& file : {save, backup}) {
        if (!oldSave && Exists(file))
            oldSave = Platform::Files::ReadDataFile(file, MaxPackageSize);
    }
    if (oldSave) {
        Platform::Failure why;
        const auto copy =
            KeepAside(Package{*oldSave, oldSettings, Platform::Now()}, "before-import-", &why);
        if (!copy) {
            Why refused = SayBecause("transfer_reason_keep_aside",
                                     "the current game could not be kept aside: {why}", why);
            installed.error = std::move(refused.text);
            installed.reason = std::move(refused.reason);
            Platform::Log::Error("import refused: " + installed.error);
            return installed;
        }
        installed.keptCopy = copy;
        Platform::Log::Info("import: the game it replaces is kept as " + copy->string());
    } else if (Exists(save) || Exists(backup)) {
        Why refused = Say("transfer_reason_unreadable_current",
                          "the current save could not be read to keep it aside");
        installed.error = std::move(refused.text);
        installed.reason = std::move(refused.reason);
        Platform::Log::Error("import refused: " + installed.error);
        return installed;
    }

    if (saveUnreadable) {
        // Replaced below; kept under another name, as a save does with it.
        Platform::Files::MoveAside(save, "damaged");
    }
    Platform::Failure why;
    if (!Platform::Files::WriteAtomically(save, package.save, &why)) {
        Why refused =
            SayBecause("transfer_reason_not_written", "the save could not be written: {why}", why);
        installed.error = std::move(refused.text);
        installed.reason = std::move(refused.reason);
        Platform::Log::Error("import failed: " + installed.error);
        return installed;
    }
    ApplySettings(store, package.settings);
    if (!store.Save()) {
        Why refused =
            Say("transfer_reason_settings_not_written", "the settings could not be written");
        installed.error = std::move(refused.text);
        installed.reason = std::move(refused.reason);
        Platform::Log::Error("import failed: " + installed.error + "; putting the old game back");
        ApplySettings(store, oldSettings);
        if (oldSave && !Platform::Files::WriteAtomically(save, *oldSave, &why))
            Platform::Log::Error("import: the old save could not be put back: " + why.text +
                                 "; it is kept in " + installed.keptCopy->string());
        return installed;
    }
    installed.ok = true;
    Platform::Log::Info("imported a game exported " + package.exportedAt.ToIsoString());
    return installed;
}

std::string SaveTransfer::Describe(const Checked& checked) {
    if (!checked)
        return checked.error;
    const auto& model = *checked.model;
    char population[32];
    // Six significant digits at most, without trailing zeros: 1234.5678 prints as 1234.57 and 12
    // as 12.
    std::snprintf(population, sizeof population, "%g", static_cast<double>(model.Population()));
    return "exported " + checked.package->exportedAt.ToIsoString() + ", model version " +
           std::to_string(model.Version()) + ", population " + population;
}

}  // namespace Tarvic::Core
