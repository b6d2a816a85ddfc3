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
    // A second manager stops here, so it neither outlives its scene nor loads the texts again.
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

namespace {

// Reads {"items":[{"key":...,"value":...},...]} event by event; other members and
// fields are passed over whatever they hold. Where a name repeats the last wins.
class TextsReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    TextsReader(const std::string& path, std::map<std::string, std::string, std::less<>>& into)
        : assetPath(path), texts(into) {}

    bool RootWasObject() const { return rootWasObject; }
    bool HadItems() const { return hadItems; }
    const std::vector<std::string>& Problems() const { return problems; }

    bool null() override { return Scalar(nullptr); }
    bool boolean(bool) override { return Scalar(nullptr); }
    bool number_integer(number_integer_t) override { return Scalar(nullptr); }
    bool number_unsigned(number_unsigned_t) override { return Scalar(nullptr); }
    bool number_float(number_float_t, const string_t&) override { return Scalar(nullptr); }
    bool string(string_t& text) override { return Scalar(&text); }
    bool binary(binary_t&) override { return Scalar(nullptr); }
    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override {
        if (depth == 1)
            nextIsItems = name == "items";
        else if (depth == 3 && inItem)
            field = name == "key" ? Field::Key : name == "value" ? Field::Value : Field::Other;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    enum class Field { Other, Key, Value };

    // A value that is not a container; text is null when it is not a string.
    bool Scalar(string_t* text) {
        if (depth == 0)
            return false;  // not an object
        if (depth == 1 && nextIsItems) {
            hadItems = false;
            nextIsItems = false;
        } else if (depth == 2 && inItems) {
            AddItem(false);
        } else if (depth == 3 && inItem) {
            SetField(text);
        }
        return true;
    }

    bool Open(bool isObject) {
        if (depth == 0) {
            if (!isObject)
                return false;
            rootWasObject = true;
        } else if (depth == 1 && nextIsItems) {
            // Items given twice: the last list is the one read.
            texts.clear();
            problems.clear();
            index = 0;
            hadItems = inItems = !isObject;
            nextIsItems = false;
        } else if (depth == 2 && inItems) {
            if (isObject) {
                inItem = true;
                itemKey.clear();
                itemValue.clear();
                itemKeyIsText = itemValueIsText = false;
                field = Field::Other;
            } else {
                AddItem(false);
            }
        } else if (depth == 3 && inItem) {
            SetField(nullptr);
        }
        ++depth;
        return true;
    }

    bool Close() {
        --depth;
        if (depth == 2 && inItem) {
            inItem = false;
            AddItem(itemKeyIsText && itemValueIsText);
        } else if (depth == 1) {
            inItems = false;
        }
        return true;
    }

    void SetField(string_t* text) {
        if (field == Field::Key) {
            itemKeyIsText = text != nullptr;
            if (text != nullptr)
                itemKey = std::move(*text);
        } else if (field == Field::Value) {
            itemValueIsText = text != nullptr;
            if (text != nullptr)
                itemValue = std::move(*text);
        }
    }

    void AddItem(bool complete) {
        if (!complete) {
            problems.push_back("localization file " + assetPath + ": item " +
                               std::to_string(index) + " has no text key and value; skipped");
        } else if (const auto [at, added] =
                       texts.try_emplace(std::move(itemKey), std::move(itemValue));
                   !added) {
            // One slip in the file must not blank every text after it.
            problems.push_back("localization file " + assetPath + ": key \"" + at->first +
                               "\" repeated; the first value stays");
        }
        ++index;
    }

    const std::string& assetPath;
    std::map<std::string, std::string, std::less<>>& texts;
    std::vector<std::string> problems;
    int depth = 0;  // containers open
    bool rootWasObject = false;
    bool nextIsItems = false;  // the root's "items" was named, its value comes next
    bool hadItems = false;
    bool inItems = false;  // depth 2 is the items list
    bool inItem = false;   // depth 3 is an item
    Field field = Field::Other;
    std::string itemKey;
    std::string itemValue;
    bool itemKeyIsText = false;
    bool itemValueIsText = false;
    std::size_t index = 0;
};

}  // namespace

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

    // Read straight into the map: a DOM of the whole file costs more than the game's first frame.
    TextsReader reader(assetPath, localizedText);
    if (!nlohmann::json::sax_parse(text, &reader) || !reader.RootWasObject()) {
        localizedText.clear();
        Log::Error("localization file " + assetPath + " is not a JSON object; texts show \"" +
                   missingTextString + "\"");
        return;
    }
    if (!reader.HadItems()) {
        localizedText.clear();
        Log::Error("localization file " + assetPath + " has no \"items\" array; texts show \"" +
                   missingTextString + "\"");
        return;
    }
    // Only once the whole file has been read, as nothing of a broken file is used.
    for (const std::string& problem : reader.Problems())
        Log::Error(problem);
    isReady = true;
}

void LocalizationManager::InvokeUpdateLocale(const void* sender,
                                             const Tarvic::Engine::EventArgs& arguments) {
    UpdateLocale.Raise(sender, arguments);
}

}  // namespace Memdra::Localization
