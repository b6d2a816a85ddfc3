#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/GameModel.h"
#include "platform/DateTime.h"
#include "platform/Failure.h"
#include "platform/SettingsStore.h"
#include "platform/serialization/Format.h"

namespace Tarvic::Core {

// A save the player can carry to another machine or keep aside: one file
// holding the save file's bytes and the small settings a game needs to go on
// (the two managers' ticks, the menu badges, the guide's flag), stamped with
// the time of export.
//
// The file ("*.tarvic") wears the save file's envelope with a magic of its
// own (Platform::Serialization::FileEnvelope):
//   magic        8 bytes  89 'T' 'V' 'X' 0D 0A 1A 0A
//   version      u32 LE   PackageVersion
//   body length  u32 LE   exactly the bytes that follow the header
//   body CRC-32  u32 LE   (IEEE polynomial, over the body only)
// The body: the length of a JSON object as u32 LE, that object
//   {"game": "tarvic", "exportedAt": "2026-06-15T09:00:00", "settings": {...}},
// then the save file's bytes, whole (its own header and checksum included).
// The text form is the same bytes in base64.
class SaveTransfer {
public:
    SaveTransfer() = delete;

    static constexpr std::string_view Magic{"\x89TVX\r\n\x1a\n", 8};
    static constexpr std::uint32_t PackageVersion = 1;
    static constexpr std::size_t HeaderSize = Platform::Serialization::HeaderSize;
    static constexpr const char* Extension = ".tarvic";

    using Settings = std::map<std::string, Platform::SettingsStore::Value, std::less<>>;

    struct Package {
        std::string save;
        Settings settings;
        Platform::DateTime exportedAt;
    };

    // The settings keys that travel with the save.
    static const std::vector<std::string>& CarriedKeys();

    // Why a file or a step is refused, for the player: the localization key
    // of its wording and the values of its placeholders. `error` beside it
    // says the same in English, for the log and the tools.
    struct Reason {
        std::string key;
        std::map<std::string, std::string> values;
        // Placeholders worded by a key of their own (a failure's class).
        std::map<std::string, std::string> keys;
    };
    // A step refused, in both forms.
    struct Refusal {
        std::string error;
        Reason reason;
    };
    // The reason for a failure on a file: its class, worded.
    static Reason Because(const Platform::Failure& failure);

    static std::string Encode(const Package& package);

    // A file checked as the game would load it: the package's header, its
    // settings, and the save inside read as `tarvic-save check` reads a save.
    struct Checked {
        std::optional<Package> package;
        std::unique_ptr<Model::GameModel> model;
        std::string error;  // why it is refused
        Reason reason;
        explicit operator bool() const { return package.has_value(); }
    };
    // Takes the file's bytes, or its text form.
    static Checked Check(std::string_view bytes);

    // The game in the data directory: the save the next start would load
    // (the backup when the save cannot be read) and the carried settings of
    // the settings store. Nullopt, with the reason, when there is no readable
    // save.
    static std::optional<Package> FromDataDirectory(std::string* error, Reason* reason = nullptr);
    // The game being played: the model in memory with the ticks its managers
    // hold, which may be ahead of what was last written.
    static Package FromRunningGame(
        const Model::GameModel& model,
        const std::vector<std::pair<std::string, Platform::DateTime>>& ticks);

    struct Installed {
        bool ok = false;
        std::string error;
        Reason reason;
        // Where the game that was replaced is kept; none when there was none.
        std::optional<std::filesystem::path> keptCopy;
    };
    // Keeps the current game as a dated package in the data directory
    // ("before-import-2026-06-15-093000.tarvic"), then makes `package` the
    // save and its settings the stored ones. Nothing changes when the copy
    // cannot be kept; a failure after it puts the old game back.
    static Installed Install(const Package& package);

    // Takes the game out of the data directory, so that the next start
    // builds a new world: the carried settings go (the device's own stay),
    // then the save and its backup. False, with the reason, when one could
    // not go; the settings are put back then.
    static bool Forget(Refusal* refusal);

    // Keeps a game that is about to be replaced: `package` under the dated
    // name "<stem><date-time>.tarvic" in the data directory, the first one
    // free. Gives the path, or nullopt with the reason.
    static std::optional<std::filesystem::path> KeepAside(const Package& package,
                                                          const std::string& stem,
                                                          Platform::Failure* failure);

    // Writes the package under a new dated name in `folder`
    // ("tarvic-2026-06-15.tarvic", then "-2", "-3" ...); gives the path.
    static std::optional<std::filesystem::path> ExportTo(const std::filesystem::path& folder,
                                                         const Package& package,
                                                         Platform::Failure* failure);
    // "<prefix><date><suffix>.tarvic", the first name not taken in `folder`.
    static std::filesystem::path FreeName(const std::filesystem::path& folder,
                                          const std::string& stem);

    // One line about a checked package, for the player: when it was exported
    // and what the save holds.
    static std::string Describe(const Checked& checked);
};

}  // namespace Tarvic::Core
