#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace Memdra::Localization {

// Loads the texts of the current locale once and answers lookups by key.
class LocalizationManager : public Tarvic::Engine::Component {
public:
    enum class Locale { en_us = 0 };

    static LocalizationManager* instance;
    static Tarvic::Engine::Event<> UpdateLocale;

    Locale CurrentLocale() const { return currentLocale; }
    void SetLocale(Locale locale);
    // The value of `key`, upper-cased unless dontUppercase; "--" when missing.
    std::string GetLocalizedValue(const std::string& key, bool dontUppercase) const;
    std::string GetCurrentLocaleName() const;
    bool GetIsReady() const { return isReady; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Init();
    void SaveUserLocale(Locale locale);
    Locale GetUserLocale() const;
    Locale GetSystemLocale() const;
    static std::string GetLocaleName(Locale locale);
    static Locale GetLocaleByName(const std::string& name);
    void LoadLocalizedText(Locale locale);
    void InvokeUpdateLocale(const void* sender, const Tarvic::Engine::EventArgs& arguments);

    Locale currentLocale = Locale::en_us;
    std::map<std::string, std::string, std::less<>> localizedText;
    bool isReady = false;
    std::string missingTextString = "--";
    // Keys already logged as missing.
    mutable std::set<std::string, std::less<>> reportedMissingKeys;
};

}  // namespace Memdra::Localization
