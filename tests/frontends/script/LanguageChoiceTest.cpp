// The language chosen in the settings, as a player does it through the
// driver: every text on the screen follows at once, nothing restarts, and the
// choice is what the settings keep.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/frontends/script/ScriptedGame.h"

namespace Tarvic::Frontends::Script {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class LanguageChoiceTest : public ScriptedGameTest {
protected:
    void SetUp() override {
        Start();
        PastTheGuide();
    }
};

TEST_F(LanguageChoiceTest, EveryLanguageIsListedByItsOwnNameAndOneTapSwitchesEveryText) {
    Execute("do research gathering");
    Execute("tap SettingsButton");
    EXPECT_THAT(Execute("screen"), HasSubstr("Language: English"));
    Execute("tap LanguageButton");
    const std::string list = Execute("screen");
    for (const char* name : {"English (in use)", "Deutsch", "Français", "Español",
                             "Português (Brasil)", "Polski", "Русский", "Türkçe"})
        EXPECT_THAT(list, HasSubstr(name));

    Execute("tap de_de");
    const std::string main = Execute("screen");
    // The pop-up under the choice, the main screen under it, the labels bound
    // to keys and the texts the code writes alike.
    for (const char* text : {"Sprache: Deutsch", "[3] Hinweise", "SCHLIESSEN",
                             "Bevölkerung: 1/50 [Nahrung: reichlich] \u25b2 +4 Nahrung",
                             "Holz: 0 Stein: 0", "Einstellungen", "TECHNOLOGIEN", "Sammeln"})
        EXPECT_THAT(main, HasSubstr(text));
    for (const char* english : {"Population", "Settings", "Wood", "Gathering", "Language"})
        EXPECT_THAT(main, Not(HasSubstr(english)));
    // Nothing restarted: the research goes on.
    EXPECT_THAT(Execute("state"), HasSubstr(R"({"label":"gathering","status":"inProgress")"));
    EXPECT_THAT(Execute("settings"), HasSubstr("\"Locale\":\"de_de\""));

    // Cards and screens opened later are in the new language too, Turkish
    // capitals by Turkish rules.
    Execute("tap LanguageButton");
    Execute("tap tr_tr");
    Execute("tap CloseButton");
    Execute("tap TechnologiesButton");
    const std::string screen = Execute("screen");
    EXPECT_THAT(screen, HasSubstr("TEKNOLOJİLER"));
    EXPECT_THAT(screen, HasSubstr("Ateş (kilitli)"));
    EXPECT_THAT(screen, Not(HasSubstr("(locked)")));
}

// The words a terminal shows for a picture ("(new)" beside a menu button)
// are in the language from the first screen of a start, not a frame later.
TEST_F(LanguageChoiceTest, TheWordsForPicturesAreInTheLanguageFromTheFirstScreenOfAStart) {
    Execute("tap SettingsButton");
    Execute("tap LanguageButton");
    Execute("tap pl_pl");
    Execute("tap-all CloseButton");
    Execute("do research gathering");
    Execute("wait 11s");
    Execute("away 1h");
    const std::string first = Execute("screen");
    EXPECT_THAT(first, HasSubstr("TECHNOLOGIE (nowe)"));
    EXPECT_THAT(first, Not(HasSubstr("(new)")));
}

}  // namespace
}  // namespace Tarvic::Frontends::Script
