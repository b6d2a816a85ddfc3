/*
 * Keeps the texts of one locale in memory and answers lookups by key, in capitals unless told
 * otherwise. Creation claims the shared instance and selects the locale; selecting stores the
 * locale's name in the settings, rebuilds the key table from an asset and then raises
 * UpdateLocale, so that subscribers can fetch their texts again. isReady tells whether the last
 * load got through, and the event is raised only if it did. A key without a text yields "--",
 * which is also what every lookup gives after a failed load.
 */
#include "services/LocalizationManager.h"

#include <nlohmann/json.hpp>

#include "engine/SceneObject.h"
#include "engine/Singleton.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace Memdra::Localization {

LocalizationManager* LocalizationManager::instance = nullptr;
Tarvic::Engine::Event<> LocalizationManager::UpdateLocale;

namespace {

constexpr const char* LocaleSettingsKey = "Locale";

// ASCII letters only: the one shipped locale is English, and bytes of UTF-8
// sequences (all 0x80 and above) must pass untouched.
std::string ToUpper(std::string text) {
    // Shifts a letter by the distance between the two ranges: 'q' is 113, and 113 - 97 + 65 = 81
    // is 'Q'. "café" becomes "CAFé".
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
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
    SetLocale(Locale::en_us);
}

void LocalizationManager::SetLocale(Locale locale) {
    // Stored before the load, so the choice stays in the settings even when its texts cannot be
    // read.
    SaveUserLocale(locale);
    LoadLocalizedText(locale);
    // Set before the event goes out: a subscriber that asks for the current locale must get the
    // new one. It changes after a failed load too.
    currentLocale = locale;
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
    return dontUppercase ? found->second : ToUpper(found->second);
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
    return Locale::en_us;
}

LocalizationManager::Locale LocalizationManager::GetSystemLocale() const {
    // No system language maps to anything else yet.
    return Locale::en_us;
}

std::string LocalizationManager::GetLocaleName(Locale) {
    return "en_us";
}

LocalizationManager::Locale LocalizationManager::GetLocaleByName(const std::string&) {
    return Locale::en_us;
}

void LocalizationManager::LoadLocalizedText(Locale locale) {
    using Tarvic::Platform::Log;
    // Emptied first, so an early return below leaves no texts and isReady false, not a mix of two
    // loads.
    localizedText.clear();
    isReady = false;

    const std::string assetPath = "Localization/" + GetLocaleName(locale);
    const std::string text = Tarvic::Platform::Services::GetAssets().LoadText(assetPath);
    if (text.empty()) {
        Log::Error("localization file " + assetPath + " is missing or empty; texts show \"" +
                   missingTextString + "\"");
        return;
    }

    // With these arguments malformed text gives a discarded value instead of an exception.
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
        // find is meant for objects, so other items get end() here, and the is_object test below
        // comes first to keep those iterators from being dereferenced.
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
        // Skipped items count too, from 0, so the number logged is the item's position in the
        // array.
        ++index;
    }
    // Skipped items do not hold this back; an empty array also counts as loaded.
    isReady = true;
}

void LocalizationManager::InvokeUpdateLocale(const void* sender,
                                             const Tarvic::Engine::EventArgs& arguments) {
    UpdateLocale.Raise(sender, arguments);
}

}  // namespace Memdra::Localization
