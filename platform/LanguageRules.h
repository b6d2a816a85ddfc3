#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvic::Platform {

// What differs between languages and is better left to a library than done
// by hand: upper-casing, plural forms and how numbers are written. Locales
// are BCP 47 tags ("de-DE"); an unknown one gets the root rules.
class LanguageRules {
public:
    // The plural categories every language's rules choose among.
    enum class Plural { zero, one, two, few, many, other };

    virtual ~LanguageRules() = default;

    virtual std::string Upper(std::string_view text, const std::string& locale) const = 0;
    virtual Plural PluralOf(std::int64_t n, const std::string& locale) const = 0;
    // A whole number grouped as the language groups it ("12,345", "12.345").
    virtual std::string Integer(std::int64_t n, const std::string& locale) const = 0;
    // The short form ("12K", "1,2 Mio."), rounded toward zero.
    virtual std::string Compact(std::int64_t n, const std::string& locale) const = 0;
    // The languages the system asks for, best first, as BCP 47 tags.
    virtual std::vector<std::string> SystemLanguages() const = 0;
    // Which library answers, for the log.
    virtual std::string Name() const = 0;

    static const char* PluralName(Plural plural);
    static std::optional<Plural> PluralByName(std::string_view name);
};

// English rules on ASCII alone: what is left when no library answers.
class BasicLanguageRules : public LanguageRules {
public:
    std::string Upper(std::string_view text, const std::string& locale) const override;
    Plural PluralOf(std::int64_t n, const std::string& locale) const override;
    std::string Integer(std::int64_t n, const std::string& locale) const override;
    std::string Compact(std::int64_t n, const std::string& locale) const override;
    std::vector<std::string> SystemLanguages() const override { return {}; }
    std::string Name() const override { return "basic"; }
};

// A POSIX locale name ("pt_BR.UTF-8@euro") as a BCP 47 tag ("pt-BR"); empty
// for "C", "POSIX" and nothing.
std::string LanguageTagFromPosix(std::string_view name);

// The build's own rules: ICU on the desktop, loaded at the first question so
// that a run that asks none pays nothing; the browser's Intl on the web. The
// basic rules, with a log line, where the library cannot be loaded.
std::shared_ptr<LanguageRules> MakeSystemLanguageRules();

}  // namespace Tarvic::Platform
