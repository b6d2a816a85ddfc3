#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace Memdra::Localization {

// Loads the texts of the current locale once and answers lookups by key.
class LocalizationManager : public Tarvic::Engine::Component {
public:
    enum class Locale { en_us = 0, de_de, fr_fr, es_es, pt_br, pl_pl, ru_ru, tr_tr };
    static constexpr std::array<Locale, 8> Locales{Locale::en_us, Locale::de_de, Locale::fr_fr,
                                                   Locale::es_es, Locale::pt_br, Locale::pl_pl,
                                                   Locale::ru_ru, Locale::tr_tr};

    static LocalizationManager* instance;
    static Tarvic::Engine::Event<> UpdateLocale;

    Locale CurrentLocale() const { return currentLocale; }
    void SetLocale(Locale locale);
    // The value of `key`, upper-cased unless dontUppercase; "--" when missing.
    std::string GetLocalizedValue(const std::string& key, bool dontUppercase) const;
    std::string GetCurrentLocaleName() const;
    bool GetIsReady() const { return isReady; }
    // Counts the texts loaded in this run: a view that drew texts of an
    // earlier count draws again.
    static unsigned TextsGeneration() { return textsGeneration; }

    // The text of `key` for the count n: the plural form the language's rules
    // choose (key + "_one", "_few", "_many", "_other"...), its "{n}" written as
    // the language writes numbers.
    std::string GetCountedValue(const std::string& key, std::int64_t n) const;
    // `text` with each "{name}" replaced by its value: what every screen fills in.
    static std::string Fill(std::string text, const std::map<std::string, std::string>& values);
    // Numbers as the current language writes them: grouped, and short ("12K").
    std::string FormatInteger(std::int64_t n) const;
    std::string FormatCompact(std::int64_t n) const;
    // The current language as a BCP 47 tag, for the language rules.
    std::string GetCurrentLanguageTag() const { return GetLanguageTag(currentLocale); }

    static std::string GetLocaleName(Locale locale);
    static std::string GetLanguageTag(Locale locale);
    // The language by its own name ("Deutsch"), from the asset "languages";
    // the locale's name when that file lacks it.
    static std::string GetLanguageOwnName(Locale locale);
    // The words of a language that may break inside a line, each with a
    // U+00AD at the points where it may (Engine::TextFit::SetBreaks).
    static std::vector<std::string> GetBreakableWords(Locale locale);
    // The locale a name, a tag or a system language stands for ("de", "de_DE.UTF-8",
    // "pt-PT"); none for what the game has no texts in.
    static std::optional<Locale> FindLocale(std::string_view name);
    // The language asked for on the command line, kept as the player's choice
    // for the manager of this start and the next ones.
    static void ChooseAtStart(Locale locale);
    // "en, de, fr, es, pt, pl, ru or tr": the codes --language takes.
    static std::string LanguageCodes();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Init();
    void SaveUserLocale(Locale locale);
    Locale GetUserLocale() const;
    Locale GetSystemLocale() const;
    static Locale GetLocaleByName(const std::string& name);
    void LoadLocalizedText(Locale locale);
    void InvokeUpdateLocale(const void* sender, const Tarvic::Engine::EventArgs& arguments);

    static unsigned textsGeneration;
    Locale currentLocale = Locale::en_us;
    std::map<std::string, std::string, std::less<>> localizedText;
    bool isReady = false;
    std::string missingTextString = "--";
    // Keys already logged as missing.
    mutable std::set<std::string, std::less<>> reportedMissingKeys;
};

}  // namespace Memdra::Localization
