#include "services/LocalizationManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "platform/Assets.h"
#include "platform/LanguageRules.h"
#include "platform/Services.h"
#include "tests/services/LocalizationFilesTest.h"

namespace Memdra::Localization {
namespace {

using Tarvic::Engine::EventArgs;
using Tarvic::Engine::Scene;
using Tarvic::Platform::LogLevel;

class LocalizationManagerTest : public LocalizationFilesTest {
protected:
    void SetUp() override {
        LocalizationFilesTest::SetUp();
        LocalizationManager::UpdateLocale.Subscribe(
            [this](const void* sender, const EventArgs&) { senders.push_back(sender); });
    }

    // The system asks for these languages; the real rules answer the rest.
    class SystemSays : public Tarvic::Platform::BasicLanguageRules {
    public:
        explicit SystemSays(std::vector<std::string> languages)
            : languages_(std::move(languages)) {}
        std::vector<std::string> SystemLanguages() const override { return languages_; }

    private:
        std::vector<std::string> languages_;
    };
    void SystemLanguages(std::vector<std::string> languages) {
        Tarvic::Platform::Services::SetLanguageRules(
            std::make_shared<SystemSays>(std::move(languages)));
    }

    bool LoggedError(const std::string& part) { return ErrorCount(part) > 0; }

    std::vector<const void*> senders;
};

TEST_F(LocalizationManagerTest, LookupUpperCasesUnlessToldNotToMultibyteLettersToo) {
    WriteFile(R"({"items":[
        {"key":"place","value":"Forest"},
        {"key":"mixed","value":"Fête à Noël, 3 {amount}"},
        {"key":"empty","value":""}]})");
    LocalizationManager& manager = CreateManager();

    struct Case {
        const char* key;
        bool dontUppercase;
        const char* expected;
    };
    const Case cases[] = {
        {"place", false, "FOREST"},
        {"place", true, "Forest"},
        // Letters beyond ASCII have capitals too.
        {"mixed", false, "FÊTE À NOËL, 3 {AMOUNT}"},
        {"mixed", true, "Fête à Noël, 3 {amount}"},
        {"empty", false, ""},
        {"absent", false, "--"},
        {"absent", true, "--"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(manager.GetLocalizedValue(c.key, c.dontUppercase), c.expected)
            << c.key << " dontUppercase=" << c.dontUppercase;
    }
}

TEST_F(LocalizationManagerTest, AMissingKeyGivesTheMissingTextAndOneErrorLinePerKey) {
    WriteFile(R"({"items":[{"key":"a","value":"A"}]})");
    LocalizationManager& manager = CreateManager();
    // Drops what loading logged, so that the lines counted below come from the lookups.
    LogLines().Clear();
    // Views ask at every refresh: the log names each missing key once.
    for (int round = 0; round < 3; ++round) {
        // Nine lookups miss over the three rounds, but they name two keys, so two lines are
        // expected. Asking for the same key with the other flag does not log it again.
        EXPECT_EQ(manager.GetLocalizedValue("tech_wheel_name", false), "--");
        EXPECT_EQ(manager.GetLocalizedValue("tech_wheel_name", true), "--");
        EXPECT_EQ(manager.GetLocalizedValue("tech_sail_name", true), "--");
        EXPECT_EQ(manager.GetLocalizedValue("a", true), "A");
    }
    std::vector<std::string> errors;
    for (const auto& line : LogLines().Lines()) {
        EXPECT_EQ(line.level, LogLevel::Error) << line.text;
        errors.push_back(line.text);
    }
    // An ASSERT, because the lines below index both entries. They come in the order in which the
    // keys were first asked for.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("tech_wheel_name"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("tech_sail_name"), std::string::npos) << errors[1];
}

TEST_F(LocalizationManagerTest, CreationClaimsTheSlotLoadsSavesTheLocaleAndRaisesUpdateLocale) {
    WriteFile(R"({"items":[{"key":"a","value":"A"}], "comment": "ignored"})");
    LocalizationManager& manager = CreateManager();

    EXPECT_EQ(LocalizationManager::instance, &manager);
    EXPECT_TRUE(manager.Owner().IsKeptAcrossSceneLoads());
    EXPECT_TRUE(manager.GetIsReady());
    EXPECT_EQ(manager.CurrentLocale(), LocalizationManager::Locale::en_us);
    EXPECT_EQ(manager.GetCurrentLocaleName(), "en_us");
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], &manager);

    // Written with a flush: a relaunch reads it back from the file.
    ReloadSettings();
    EXPECT_EQ(Settings().GetString("Locale"), "en_us");

    // Choosing the locale already in use is not skipped: it announces again, which brings the
    // count to two.
    manager.SetLocale(LocalizationManager::Locale::en_us);
    EXPECT_EQ(senders.size(), 2u);
}

TEST_F(LocalizationManagerTest, TheFirstStartTakesTheSystemsLanguageAndLaterStartsThePlayers) {
    for (const char* locale : {"en_us", "de_de", "pt_br", "pl_pl"})
        WriteFile(std::string(R"({"items":[{"key":"a","value":")") + locale + R"("}]})", locale);
    using Locale = LocalizationManager::Locale;
    struct Case {
        std::vector<std::string> system;
        std::optional<std::string> stored;
        Locale expected;
    };
    const Case cases[] = {
        {{"de-DE"}, std::nullopt, Locale::de_de},
        {{"de-AT"}, std::nullopt, Locale::de_de},
        // Portugal's Portuguese reads Brazil's better than English.
        {{"pt-PT"}, std::nullopt, Locale::pt_br},
        {{"ja-JP", "pl-PL", "de-DE"}, std::nullopt, Locale::pl_pl},
        {{"ja-JP"}, std::nullopt, Locale::en_us},
        {{}, std::nullopt, Locale::en_us},
        // The player's choice wins over the system from then on.
        {{"de-DE"}, "pl_pl", Locale::pl_pl},
        {{"de-DE"}, "en_us", Locale::en_us},
        // A stored name the game does not know: the system's, with a line.
        {{"de-DE"}, "xx_yy", Locale::de_de},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("first start"));
        Settings().DeleteAll();
        if (c.stored)
            Settings().SetString("Locale", *c.stored);
        SystemLanguages(c.system);
        LocalizationManager::instance = nullptr;
        scene = std::make_unique<Scene>();
        LocalizationManager& manager = CreateManager();
        EXPECT_EQ(manager.CurrentLocale(), c.expected);
        EXPECT_EQ(manager.GetLocalizedValue("a", true),
                  LocalizationManager::GetLocaleName(c.expected));
        ReloadSettings();
        EXPECT_EQ(Settings().GetString("Locale"), LocalizationManager::GetLocaleName(c.expected));
    }
    EXPECT_TRUE(LoggedError("xx_yy"));
}

TEST_F(LocalizationManagerTest, ALanguageWhoseTextsCannotBeReadFallsBackToEnglish) {
    WriteFile(R"({"items":[{"key":"a","value":"English"}]})");
    WriteFile(R"({"items":[{"key":"a","value":"Deutsch"})", "de_de");  // cut short
    LocalizationManager& manager = CreateManager();
    senders.clear();
    manager.SetLocale(LocalizationManager::Locale::de_de);
    EXPECT_EQ(manager.CurrentLocale(), LocalizationManager::Locale::en_us);
    EXPECT_EQ(manager.GetLocalizedValue("a", true), "English");
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_TRUE(LoggedError("de_de"));
    // The choice stays: a mended file serves it at the next start.
    EXPECT_EQ(Settings().GetString("Locale"), "de_de");
}

TEST_F(LocalizationManagerTest, CountsTakeTheLanguagesPluralFormAndNumbers) {
    WriteFile(R"({"items":[
        {"key":"minutes_one","value":"{n} minute"},
        {"key":"minutes_other","value":"{n} minutes"}]})");
    WriteFile(R"({"items":[
        {"key":"minutes_one","value":"{n} minuta"},
        {"key":"minutes_few","value":"{n} minuty"},
        {"key":"minutes_many","value":"{n} minut"},
        {"key":"minutes_other","value":"{n} minuty"}]})",
              "pl_pl");
    LocalizationManager& manager = CreateManager();
    EXPECT_EQ(manager.GetCountedValue("minutes", 1), "1 minute");
    EXPECT_EQ(manager.GetCountedValue("minutes", 2), "2 minutes");
    EXPECT_EQ(manager.GetCountedValue("minutes", 1500), "1,500 minutes");
    manager.SetLocale(LocalizationManager::Locale::pl_pl);
    const std::pair<int, const char*> polish[] = {
        {1, "1 minuta"}, {2, "2 minuty"}, {5, "5 minut"}, {22, "22 minuty"}, {25, "25 minut"}};
    for (const auto& [n, expected] : polish)
        EXPECT_EQ(manager.GetCountedValue("minutes", n), expected) << n;
    EXPECT_EQ(manager.FormatCompact(1234567), "1,2\u00a0mln");
}

TEST_F(LocalizationManagerTest, MissingOrCorruptFileLeavesNoTextsNotReadyAndNoUpdate) {
    struct Case {
        const char* what;
        const char* content;  // nullptr: no file at all
    };
    // The truncated case lacks its closing brackets. The last three are valid JSON of the wrong
    // shape, so parsing alone does not reject them.
    const Case cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"truncated", R"({"items":[{"key":"a","value":"A"})"},
        {"not an object", R"([{"key":"a","value":"A"}])"},
        {"no items", R"({"entries":[{"key":"a","value":"A"}]})"},
        {"items not a list", R"({"items":{"key":"a","value":"A"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(assetsRoot / "Localization" / "en_us.json");
        if (c.content != nullptr)
            WriteFile(c.content);
        LogLines().Clear();
        senders.clear();
        // Replacing the scene destroys the previous round's manager, which frees the slot.
        // Otherwise the next manager would be a duplicate and would never try to load.
        scene = std::make_unique<Scene>();
        LocalizationManager& manager = CreateManager();

        EXPECT_FALSE(manager.GetIsReady());
        EXPECT_TRUE(senders.empty()) << "labels must keep what they show";
        EXPECT_EQ(manager.GetLocalizedValue("a", true), "--");
        EXPECT_TRUE(LoggedError("Localization/en_us"));
    }
}

TEST_F(LocalizationManagerTest, RepeatedKeyKeepsTheFirstValueAndLoadingGoesOn) {
    WriteFile(R"({"items":[
        {"key":"a","value":"first"},
        {"key":"b","value":"B"},
        {"key":"a","value":"second"},
        {"key":"c","value":"C"}]})");
    LocalizationManager& manager = CreateManager();

    EXPECT_EQ(manager.GetLocalizedValue("a", true), "first");
    EXPECT_EQ(manager.GetLocalizedValue("b", true), "B");
    EXPECT_EQ(manager.GetLocalizedValue("c", true), "C") << "texts after the repeat must load";
    EXPECT_TRUE(manager.GetIsReady());
    // The repeat is logged but does not count as a failed load: the manager is ready and announces
    // once.
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_TRUE(LoggedError("\"a\" repeated"));
}

TEST_F(LocalizationManagerTest, MalformedItemIsSkippedWithAnErrorAndTheRestLoads) {
    WriteFile(R"({"items":[
        {"key":"a","value":"A"},
        {"key":"n","value":5},
        {"value":"no key"},
        "text",
        {"key":"b","value":"B"}]})");
    LocalizationManager& manager = CreateManager();

    EXPECT_EQ(manager.GetLocalizedValue("a", true), "A");
    EXPECT_EQ(manager.GetLocalizedValue("b", true), "B");
    EXPECT_EQ(manager.GetLocalizedValue("n", true), "--");
    EXPECT_TRUE(manager.GetIsReady());
    // Items are counted from 0 in the log. Item 0 is "a", items 1 to 3 are the bad ones, and item
    // 4, "b", still loads after them.
    EXPECT_TRUE(LoggedError("item 1"));
    EXPECT_TRUE(LoggedError("item 2"));
    EXPECT_TRUE(LoggedError("item 3"));
}

TEST_F(LocalizationManagerTest, OnlyTheRootItemsAreReadWhateverElseTheFileNests) {
    WriteFile(R"({"meta":{"items":[{"key":"z","value":"nested list"}]},
        "items":[
        {"note":{"key":"y","value":"nested item"},"key":"a","value":"A","tags":[1,{"key":"x"}]},
        {"key":"b","value":["not","text"]},
        {"key":"c","value":"C"}],
        "after":{"items":"not the list"}})");
    LocalizationManager& manager = CreateManager();

    EXPECT_TRUE(manager.GetIsReady());
    EXPECT_EQ(manager.GetLocalizedValue("a", true), "A");
    EXPECT_EQ(manager.GetLocalizedValue("c", true), "C");
    for (const char* key : {"b", "x", "y", "z"})
        EXPECT_EQ(manager.GetLocalizedValue(key, true), "--") << key;
    EXPECT_TRUE(LoggedError("item 1"));
    EXPECT_FALSE(LoggedError("item 2"));
}

TEST_F(LocalizationManagerTest, SecondManagerDestroysItselfAndLookupsKeepTheFirstTexts) {
    WriteFile(R"({"items":[{"key":"a","value":"from the first"}]})");
    LocalizationManager& first = CreateManager("First");
    // The file changes between the two managers, so a load by the second one would show up as a
    // different text.
    WriteFile(R"({"items":[{"key":"a","value":"from the second"}]})");
    Tarvic::Engine::SceneObject& secondObject = scene->CreateObject("Second");
    secondObject.AddComponent<LocalizationManager>();

    EXPECT_EQ(LocalizationManager::instance, &first);
    // The duplicate is marked as destroyed during its own creation, but the object stays in the
    // scene until the next Step, so the reference can still be used here.
    EXPECT_TRUE(secondObject.IsDestroyed());
    EXPECT_EQ(senders.size(), 1u) << "the duplicate must not load or announce anything";

    scene->Step();
    EXPECT_EQ(scene->Root().FindChild("Second"), nullptr);
    // Checked again after the duplicate is really gone: its removal must not empty a slot that
    // belongs to the first manager.
    ASSERT_EQ(LocalizationManager::instance, &first);
    EXPECT_EQ(LocalizationManager::instance->GetLocalizedValue("a", true), "from the first");

    // When the manager that holds the slot goes, the slot must become null and not keep pointing
    // at a destroyed component.
    first.Owner().Destroy();
    scene->Step();
    EXPECT_EQ(LocalizationManager::instance, nullptr);
}

}  // namespace
}  // namespace Memdra::Localization
