#include "platform/LanguageRules.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "platform/backends/IcuLanguageRules.h"
#include "tests/platform/ScopedEnvironment.h"

namespace Tarvic::Platform {
namespace {

using Testing::ScopedEnv;

// The browser's tests read the same table against Intl.
nlohmann::json Cases() {
    std::ifstream in(TARVIC_SOURCE_DIR "/tests/platform/data/language_rules.json");
    return nlohmann::json::parse(in);
}

TEST(LanguageRulesTest, IcuAnswersTheSharedTableOfCases) {
    IcuLanguageRules rules;
    ASSERT_TRUE(rules.Loaded());
    const nlohmann::json cases = Cases();
    for (const auto& c : cases["upper"])
        EXPECT_EQ(rules.Upper(c["text"].get<std::string>(), c["locale"]), c["expected"]) << c;
    for (const auto& c : cases["plural"])
        EXPECT_STREQ(LanguageRules::PluralName(rules.PluralOf(c["n"], c["locale"])),
                     c["expected"].get<std::string>().c_str())
            << c;
    for (const auto& c : cases["integer"])
        EXPECT_EQ(rules.Integer(c["n"], c["locale"]), c["expected"]) << c;
    for (const auto& c : cases["compact"])
        EXPECT_EQ(rules.Compact(c["n"], c["locale"]), c["expected"]) << c;
}

// English as ICU writes it (the table's cases), with no library loaded: an
// English game never maps ICU's megabytes.
TEST(LanguageRulesTest, EnglishIsAnsweredWithoutLoadingIcu) {
    IcuLanguageRules rules;
    const nlohmann::json cases = Cases();
    int english = 0;
    for (const char* kind : {"upper", "plural", "integer", "compact"}) {
        for (const auto& c : cases[kind]) {
            const std::string locale = c["locale"];
            if (locale.rfind("en-", 0) != 0)
                continue;
            ++english;
            const std::string k = kind;
            if (k == "upper")
                EXPECT_EQ(rules.Upper(c["text"].get<std::string>(), locale), c["expected"]) << c;
            else if (k == "plural")
                EXPECT_STREQ(LanguageRules::PluralName(rules.PluralOf(c["n"], locale)),
                             c["expected"].get<std::string>().c_str())
                    << c;
            else if (k == "integer")
                EXPECT_EQ(rules.Integer(c["n"], locale), c["expected"]) << c;
            else
                EXPECT_EQ(rules.Compact(c["n"], locale), c["expected"]) << c;
        }
    }
    EXPECT_GE(english, 8);
    EXPECT_FALSE(rules.IsOpen());
    // Beyond ASCII, English too needs the library.
    EXPECT_EQ(rules.Upper("café", "en-US"), "CAFÉ");
    EXPECT_TRUE(rules.IsOpen());
}

TEST(LanguageRulesTest, TheBasicRulesWriteEnglishOnAsciiAlone) {
    BasicLanguageRules rules;
    EXPECT_EQ(rules.Upper("fire ß", "tr-TR"), "FIRE ß");
    EXPECT_EQ(rules.PluralOf(1, "pl-PL"), LanguageRules::Plural::one);
    EXPECT_EQ(rules.PluralOf(2, "pl-PL"), LanguageRules::Plural::other);
    const std::pair<std::int64_t, const char*> integers[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-1234567, "-1,234,567"},
        {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const auto& [n, expected] : integers)
        EXPECT_EQ(rules.Integer(n, "en-US"), expected) << n;
    const std::pair<std::int64_t, const char*> compacts[] = {
        {999, "999"},      {1000, "1K"},     {1999, "1.9K"},          {12345, "12K"},
        {1234567, "1.2M"}, {-12345, "-12K"}, {INT64_MIN, "-9223372T"}};
    for (const auto& [n, expected] : compacts)
        EXPECT_EQ(rules.Compact(n, "en-US"), expected) << n;
}

TEST(LanguageRulesTest, TheSystemLanguageFollowsTheCLibrarysPrecedence) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", {"de-DE"}},
        {nullptr, "pl_PL.UTF-8", "de_DE.UTF-8", {"pl-PL"}},
        {"tr_TR", "pl_PL.UTF-8", "de_DE.UTF-8", {"tr-TR"}},
        {"", "", "pt_PT@euro", {"pt-PT"}},
        {"C", nullptr, "de_DE.UTF-8", {}},
        {nullptr, nullptr, "POSIX", {}},
        {nullptr, nullptr, nullptr, {}},
    };
    const auto value = [](const char* text) {
        return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
    };
    for (const Case& c : cases) {
        ScopedEnv all("LC_ALL", value(c.all));
        ScopedEnv messages("LC_MESSAGES", value(c.messages));
        ScopedEnv lang("LANG", value(c.lang));
        EXPECT_EQ(IcuLanguageRules().SystemLanguages(), c.expected)
            << (c.lang != nullptr ? c.lang : "(no LANG)");
    }
}

}  // namespace
}  // namespace Tarvic::Platform
