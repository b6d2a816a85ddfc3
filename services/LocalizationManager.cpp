#include "services/LocalizationManager.h"

#include <nlohmann/json.hpp>

#include <cctype>

#include "engine/SceneObject.h"
#include "engine/Singleton.h"
#include "engine/TextFit.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Services.h"

namespace Memdra::Localization {

LocalizationManager* LocalizationManager::instance = nullptr;

namespace {
[[maybe_unused]] const bool instanceRegistered = Tarvic::Platform::ProcessState::RegisterSlot(
    "LocalizationManager::instance", LocalizationManager::instance);
}  // namespace
Tarvic::Engine::Event<> LocalizationManager::UpdateLocale;
unsigned LocalizationManager::textsGeneration = 0;

namespace {
[[maybe_unused]] const bool eventsRegistered = Tarvic::Platform::ProcessState::RegisterEvent(
    "LocalizationManager::UpdateLocale", LocalizationManager::UpdateLocale);
}  // namespace

namespace {

constexpr const char* LocaleSettingsKey = "Locale";

struct LocaleNames {
    LocalizationManager::Locale locale;
    const char* name;
    const char* tag;
};

constexpr std::array<LocaleNames, 8> LocaleTable{{
    {LocalizationManager::Locale::en_us, "en_us", "en-US"},
    {LocalizationManager::Locale::de_de, "de_de", "de-DE"},
    {LocalizationManager::Locale::fr_fr, "fr_fr", "fr-FR"},
    {LocalizationManager::Locale::es_es, "es_es", "es-ES"},
    {LocalizationManager::Locale::pt_br, "pt_br", "pt-BR"},
    {LocalizationManager::Locale::pl_pl, "pl_pl", "pl-PL"},
    {LocalizationManager::Locale::ru_ru, "ru_ru", "ru-RU"},
    {LocalizationManager::Locale::tr_tr, "tr_tr", "tr-TR"},
}};

const LocaleNames& Names(LocalizationManager::Locale locale) {
    for (const auto& names : LocaleTable)
        if (names.locale == locale)
            return names;
    return LocaleTable[0];
}

}  // namespace

void LocalizationManager::OnCreate() {
    if (!Tarvic::Engine::ClaimInstance(instance, *this))
        return;
    Owner().KeepAcrossSceneLoads();
    Init();
}

void LocalizationManager::OnDestroy() {
    Tarvic::Engine::ReleaseInstance(instance, *this);
}

void LocalizationManager::Init() {
    SetLocale(GetUserLocale());
}

void LocalizationManager::SetLocale(Locale locale) {
    SaveUserLocale(locale);
    LoadLocalizedText(locale);
    if (!isReady && locale != Locale::en_us) {
        // English rather than "--" everywhere.
        Tarvic::Platform::Log::Error("localization: the texts of " + GetLocaleName(locale) +
                                     " cannot be read; English is shown");
        LoadLocalizedText(Locale::en_us);
        locale = Locale::en_us;
    }
    currentLocale = locale;
    // Long words break where this language allows it.
    Tarvic::Engine::TextFit::SetBreaks(GetBreakableWords(locale));
    ++textsGeneration;
    // Labels keep what they show when the texts could not be read.
    if (isReady)
        InvokeUpdateLocale(this, Tarvic::Engine::EventArgs{});
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key,
                                                   bool dontUppercase) const {
    const auto found = localizedText.find(key);
    if (found == localizedText.end()) {
        // Once per key: views ask again at every refresh.
        if (reportedMissingKeys.insert(key).second)
            Tarvic::Platform::Log::Error("localization: no text for the key " + key +
                                         "; the player sees \"" + missingTextString + "\"");
        return missingTextString;
    }
    return dontUppercase ? found->second
                         : Tarvic::Platform::Services::GetLanguageRules().Upper(
                               found->second, GetCurrentLanguageTag());
}

std::string LocalizationManager::GetCurrentLocaleName() const {
    return GetLocaleName(currentLocale);
}

void LocalizationManager::SaveUserLocale(Locale locale) {
    auto& settings = Tarvic::Platform::Services::GetSettings();
    settings.SetString(LocaleSettingsKey, GetLocaleName(locale));
    settings.Save();
}

LocalizationManager::Locale LocalizationManager::GetUserLocale() const {
    // The player's choice of an earlier start; the system's at the first.
    const auto& settings = Tarvic::Platform::Services::GetSettings();
    if (!settings.HasKey(LocaleSettingsKey))
        return GetSystemLocale();
    const std::string stored = settings.GetString(LocaleSettingsKey);
    if (const auto locale = FindLocale(stored))
        return *locale;
    Tarvic::Platform::Log::Error("settings: the language \"" + stored +
                                 "\" is not one the game has; the system's is used");
    return GetSystemLocale();
}

LocalizationManager::Locale LocalizationManager::GetSystemLocale() const {
    for (const auto& tag : Tarvic::Platform::Services::GetLanguageRules().SystemLanguages())
        if (const auto locale = FindLocale(tag))
            return *locale;
    return Locale::en_us;
}

std::string LocalizationManager::GetLocaleName(Locale locale) {
    return Names(locale).name;
}

namespace {

// What languages.json says of each language: its own name and the words
// that may break inside, with their break points.
struct LanguageEntry {
    std::string name;
    std::vector<std::string> breaks;
};

const std::map<std::string, LanguageEntry, std::less<>>& LanguageEntries() {
    // Read once: the list never changes while the game runs.
    static const std::map<std::string, LanguageEntry, std::less<>> entries = [] {
        std::map<std::string, LanguageEntry, std::less<>> read;
        const auto data = nlohmann::json::parse(
            Tarvic::Platform::Services::GetAssets().LoadText("languages"), nullptr, false);
        const auto list = data.is_object() ? data.find("languages") : data.end();
        if (list == data.end() || !list->is_array()) {
            Tarvic::Platform::Log::Error(
                "languages has no \"languages\" list; languages show by code");
            return read;
        }
        for (const auto& entry : *list) {
            if (!entry.is_object() || !entry.contains("locale") || !entry["locale"].is_string() ||
                !entry.contains("name") || !entry["name"].is_string())
                continue;
            LanguageEntry language{entry["name"].get<std::string>(), {}};
            if (const auto breaks = entry.find("breaks");
                breaks != entry.end() && breaks->is_array()) {
                for (const auto& word : *breaks)
                    if (word.is_string())
                        language.breaks.push_back(word.get<std::string>());
            }
            read.emplace(entry["locale"].get<std::string>(), std::move(language));
        }
        return read;
    }();
    return entries;
}

}  // namespace

std::string LocalizationManager::GetLanguageOwnName(Locale locale) {
    const auto& entries = LanguageEntries();
    const auto found = entries.find(GetLocaleName(locale));
    return found != entries.end() ? found->second.name : GetLocaleName(locale);
}

std::vector<std::string> LocalizationManager::GetBreakableWords(Locale locale) {
    const auto& entries = LanguageEntries();
    const auto found = entries.find(GetLocaleName(locale));
    return found != entries.end() ? found->second.breaks : std::vector<std::string>{};
}

std::string LocalizationManager::GetLanguageTag(Locale locale) {
    return Names(locale).tag;
}

LocalizationManager::Locale LocalizationManager::GetLocaleByName(const std::string& name) {
    return FindLocale(name).value_or(Locale::en_us);
}

std::optional<LocalizationManager::Locale> LocalizationManager::FindLocale(std::string_view name) {
    std::string id(name.substr(0, name.find_first_of(".@")));
    for (char& c : id)
        c = c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& names : LocaleTable)
        if (id == names.name)
            return names.locale;
    // Another country's variant falls back to the one we have (pt_PT to pt_br).
    const std::string language = id.substr(0, id.find('_'));
    if (language.empty())
        return std::nullopt;
    for (const auto& names : LocaleTable)
        if (std::string_view(names.name).substr(0, 2) == language)
            return names.locale;
    return std::nullopt;
}

std::string LocalizationManager::Fill(std::string text,
                                      const std::map<std::string, std::string>& values) {
    for (const auto& [name, value] : values) {
        const std::string token = "{" + name + "}";
        for (std::size_t at = text.find(token); at != std::string::npos;
             at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    }
    return text;
}

void LocalizationManager::ChooseAtStart(Locale locale) {
    Tarvic::Platform::Services::GetSettings().SetString(LocaleSettingsKey, GetLocaleName(locale));
}

std::string LocalizationManager::LanguageCodes() {
    std::string codes;
    for (std::size_t i = 0; i < LocaleTable.size(); ++i) {
        codes += i == 0 ? "" : i + 1 == LocaleTable.size() ? " or " : ", ";
        codes += std::string_view(LocaleTable[i].name).substr(0, 2);
    }
    return codes;
}

std::string LocalizationManager::GetCountedValue(const std::string& key, std::int64_t n) const {
    const auto& rules = Tarvic::Platform::Services::GetLanguageRules();
    const std::string tag = GetCurrentLanguageTag();
    const std::string form = Tarvic::Platform::LanguageRules::PluralName(rules.PluralOf(n, tag));
    // A language's file may leave out forms it writes like "other".
    const std::string chosen =
        localizedText.contains(key + "_" + form) ? key + "_" + form : key + "_other";
    return Fill(GetLocalizedValue(chosen, true), {{"n", rules.Integer(n, tag)}});
}

std::string LocalizationManager::FormatInteger(std::int64_t n) const {
    return Tarvic::Platform::Services::GetLanguageRules().Integer(n, GetCurrentLanguageTag());
}

std::string LocalizationManager::FormatCompact(std::int64_t n) const {
    return Tarvic::Platform::Services::GetLanguageRules().Compact(n, GetCurrentLanguageTag());
}

void LocalizationManager::LoadLocalizedText(Locale locale) {
    using Tarvic::Platform::Log;
    localizedText.clear();
    isReady = false;

    const std::string assetPath = "Localization/" + GetLocaleName(locale);
    const std::string text = Tarvic::Platform::Services::GetAssets().LoadText(assetPath);
    if (text.empty()) {
        Log::Error("localization file " + assetPath + " is missing or empty; texts show \"" +
                   missingTextString + "\"");
        return;
    }

    const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        Log::Error("localization file " + assetPath + " is not a JSON object; texts show \"" +
                   missingTextString + "\"");
        return;
    }
    const auto items = data.find("items");
    if (items == data.end() || !items->is_array()) {
        Log::Error("localization file " + assetPath + " has no \"items\" array; texts show \"" +
                   missingTextString + "\"");
        return;
    }

    std::size_t index = 0;
    for (const auto& item : *items) {
        const auto key = item.is_object() ? item.find("key") : item.end();
        const auto value = item.is_object() ? item.find("value") : item.end();
        if (!item.is_object() || key == item.end() || value == item.end() || !key->is_string() ||
            !value->is_string()) {
            Log::Error("localization file " + assetPath + ": item " + std::to_string(index) +
                       " has no text key and value; skipped");
        } else if (!localizedText.emplace(key->get<std::string>(), value->get<std::string>())
                        .second) {
            // One slip in the file must not blank every text after it.
            Log::Error("localization file " + assetPath + ": key \"" + key->get<std::string>() +
                       "\" repeated; the first value stays");
        }
        ++index;
    }
    isReady = true;
}

void LocalizationManager::InvokeUpdateLocale(const void* sender,
                                             const Tarvic::Engine::EventArgs& arguments) {
    UpdateLocale.Raise(sender, arguments);
}

}  // namespace Memdra::Localization
