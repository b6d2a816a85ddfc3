#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/Failure.h"
#include "platform/WrittenText.h"

namespace Tarvic::Platform {

// The small key-value store of the game: string keys, integer or text values.
// Changes live in memory until Save(); a crash before it loses them.
class SettingsStore {
public:
    using Value = std::variant<int, std::string>;

    // An empty store that is never written (tests, tools).
    SettingsStore() = default;
    // Loads the file; a missing file is an empty store, one that is not a JSON
    // object is moved aside with an error line and the store starts empty. A
    // value of another kind (a fraction, a flag) is left out with an error line
    // naming its key; the other keys load.
    explicit SettingsStore(std::filesystem::path file);

    bool HasKey(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string value);
    // The stored value, or the default when the key is absent or of the other type.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string defaultValue = {}) const;
    std::optional<Value> Get(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store atomically through the platform's file writer; false
    // (with an error line) when it is known at once that it could not. A
    // writer of its own thread tells a failure at the next frame. A store
    // the file holds already, as read or last written, is not written again.
    bool Save();

    // How the last save that finished went (ok until one failed).
    struct SaveOutcome {
        bool ok = true;
        std::string error;
        Failure::Cause cause = Failure::Cause::none;  // the class of `error`
    };
    SaveOutcome LastSaveOutcome() const;

    // The whole store as one line of JSON, keys sorted.
    std::string ToJson() const;
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    std::shared_ptr<SaveOutcome> outcome_ = std::make_shared<SaveOutcome>();
    WrittenText written_;
};

}  // namespace Tarvic::Platform
