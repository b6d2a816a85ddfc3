// What the screens say to a screen reader: waits in words with each
// language's plural forms, and what a locked record still needs.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "model/Tech.h"
#include "services/LocalizationManager.h"
#include "tests/ui/shared/UiTestFixture.h"
#include "ui/shared/Speech.h"

namespace Tarvic::Testing {
namespace {

using Memdra::Localization::LocalizationManager;
using TechLabel = Core::Model::Tech::TechLabel;

class SpeechTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        NewWorld();
    }
    void Speak(LocalizationManager::Locale locale) {
        LocalizationManager::instance->SetLocale(locale);
    }
};

TEST_F(SpeechTest, WaitsAreSaidInWordsWithEachLanguagesPluralForms) {
    const std::pair<double, const char*> english[] = {
        {10.0, "10 seconds"},
        {1.0, "1 second"},
        {0.2, "1 second"},
        {61.0, "1 minute and 1 second"},
        {120.0, "2 minutes"},
        {5400.0, "1 hour and 30 minutes"},
        {93600.0, "1 day and 2 hours"},
    };
    for (const auto& [seconds, words] : english)
        EXPECT_EQ(UI::Speech::Duration(seconds), words) << seconds;
    Speak(LocalizationManager::Locale::pl_pl);
    const std::pair<double, const char*> polish[] = {
        {1.0, "1 sekunda"},  {3.0, "3 sekundy"},    {5.0, "5 sekund"},     {22.0, "22 sekundy"},
        {25.0, "25 sekund"}, {7200.0, "2 godziny"}, {18000.0, "5 godzin"},
    };
    for (const auto& [seconds, words] : polish)
        EXPECT_EQ(UI::Speech::Duration(seconds), words) << seconds;
    Speak(LocalizationManager::Locale::ru_ru);
    EXPECT_EQ(UI::Speech::Duration(21.0), "21 секунда");
    EXPECT_EQ(UI::Speech::Duration(3 * 60.0 + 4.0), "3 минуты и 4 секунды");
}

TEST_F(SpeechTest, ALockedRecordSaysWhatItStillNeeds) {
    const Core::Model::Tech* fire = Model().GetTechnologyByLabel(TechLabel::fire);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(UI::Speech::Locked(fire->Requirements()), "locked: needs Gathering");
    // Once it is there, nothing named is missing.
    Model().GetTechnologyByLabel(TechLabel::gathering)->FinishResearch();
    EXPECT_EQ(UI::Speech::Locked(fire->Requirements()), "locked");
    Speak(LocalizationManager::Locale::fr_fr);
    const Core::Model::Tech* houses = Model().GetTechnologyByLabel(TechLabel::houses);
    ASSERT_NE(houses, nullptr);
    EXPECT_EQ(UI::Speech::Locked(houses->Requirements()).rfind("verrouillé\u00a0: nécessite ", 0),
              0u)
        << UI::Speech::Locked(houses->Requirements());
}

}  // namespace
}  // namespace Tarvic::Testing
