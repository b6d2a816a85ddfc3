#include "platform/SettingsStore.h"

#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace Tarvic::Platform {

namespace {

// The store holds a handful of flags and ticks; anything near this size is not ours.
constexpr std::size_t MaxFileSize = 1024 * 1024;

// The value must already be known to be an integer. Parsed non-negative numbers are unsigned in
// the library and are compared as such: 18446744073709551615 read as signed 64-bit would typically
// become -1 and seem to fit.
bool FitsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    const auto number = value.get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

// A value as the log shows it: short, whatever was planted.
std::string Shown(const nlohmann::json& value) {
    constexpr std::size_t Longest = 40;
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > Longest)
        text = text.substr(0, Longest) + "...";
    return text;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code code;
    const auto status = std::filesystem::symlink_status(file_, code);
    if (status.type() == std::filesystem::file_type::not_found)
        return;

    std::string problem;
    std::optional<std::string> text = Files::ReadDataFile(file_, MaxFileSize, &problem);
    std::optional<nlohmann::json> document;
    if (text) {
        auto parsed = nlohmann::json::parse(*text, nullptr, false);
        if (parsed.is_discarded())
            problem = "not valid JSON";
        else if (!parsed.is_object())
            problem = "not a JSON object";
        else
            document = std::move(parsed);
    }
    if (!document) {
        // Keep the broken file for inspection; the next save writes a fresh one.
        std::string moveProblem;
        const auto aside = Files::MoveAside(file_, "corrupt", &moveProblem);
        Log::Error("settings: cannot load " + file_.string() + ": " + problem +
                   (aside ? "; moved aside to " + aside->string()
                          : "; could not move it aside: " + moveProblem));
        return;
    }
    written_.Read(std::move(*text));
    // One value the store cannot hold costs that key alone, never the rest.
    for (const auto& [key, value] : document->items()) {
        if (value.is_string()) {
            values_.emplace(key, value.get<std::string>());
        } else if (!value.is_number_integer()) {
            Log::Error("settings: ignoring \"" + key + "\" in " + file_.string() + ": " +
                       Shown(value) + " is neither an integer nor a text");
        } else if (FitsInt(value)) {
            values_.emplace(key, static_cast<int>(value.get<std::int64_t>()));
        } else {
            Log::Error("settings: ignoring \"" + key + "\" in " + file_.string() + ": " +
                       Shown(value) + " is out of range for an integer");
        }
    }
}

bool SettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// Setting an integer over a stored text replaces both the value and its type.
void SettingsStore::SetInt(std::string_view key, int value) {
    if (auto it = values_.find(key); it != values_.end())
        it->second = value;
    else
        values_.emplace(std::string(key), value);
}

void SettingsStore::SetString(std::string_view key, std::string value) {
    if (auto it = values_.find(key); it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    // Nothing is converted: a stored text "5" read as an integer gives the default.
    const int* value = std::get_if<int>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

std::optional<SettingsStore::Value> SettingsStore::Get(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

void SettingsStore::DeleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end())
        values_.erase(it);
}

void SettingsStore::DeleteAll() {
    values_.clear();
}

bool SettingsStore::Save() {
    if (file_.empty())
        return true;
    // Told at once by a writer of the frame, later by a background one. The
    // outcome outlives the store: a store read back anew may replace it first.
    auto failed = std::make_shared<bool>(false);
    written_.Write(
        file_, ToJson() + "\n",
        [file = file_, failed, outcome = outcome_](bool ok, const Failure& failure) {
            *failed = !ok;
            outcome->ok = ok;
            outcome->error = ok ? std::string() : failure.text;
            outcome->cause = ok ? Failure::Cause::none : failure.cause;
            if (!ok)
                Log::Error("settings: cannot save " + file.string() + ": " + failure.text);
        });
    return !*failed;
}

SettingsStore::SaveOutcome SettingsStore::LastSaveOutcome() const {
    return *outcome_;
}

std::string SettingsStore::ToJson() const {
    // An explicit object makes an empty store come out as {}; a default value would be null, which
    // the constructor rejects.
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const int* number = std::get_if<int>(&value))
            document[key] = *number;
        else
            document[key] = std::get<std::string>(value);
    }
    // Text that is not UTF-8 is written with replacement characters rather
    // than throwing away the whole store.
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Tarvic::Platform
