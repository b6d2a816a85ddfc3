#include <gtest/gtest.h>

#include <string>

#include "engine/TextFit.h"

namespace Tarvic::Engine {
namespace {

// Every character (the ellipsis too) is 10 units wide.
int Monospace(std::string_view line) {
    int characters = 0;
    for (char c : line) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the three bytes of
        // the ellipsis count as one character: 10 units, not 30.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++characters;
    }
    return characters * 10;
}

TEST(TextFitTest, CutsAfterTheLastWholeWordThatFitsWithTheEllipsis) {
    struct Case {
        const char* text;
        int width;
        int maxLines;
        const char* fitted;
        bool cut;
    };
    const Case cases[] = {
        // One line.
        {"Spear Hunting", 130, 1, "Spear Hunting", false},
        {"Spear Hunting", 120, 1, "Spear\xE2\x80\xA6", true},
        {"Herbalist's Hut", 90, 1, "Herbalis\xE2\x80\xA6", true},  // one word too wide
        {"", 50, 1, "", false},
        // Wrapped.
        {"the beasts stay away", 110, 3, "the beasts\nstay away", false},
        {"the beasts stay away from the fire", 110, 2, "the beasts\nstay away\xE2\x80\xA6", true},
        {"fire\nand stone", 200, 3, "fire\nand stone", false},
        {"Bronze", 30, 3, "Bro\nnze", false},  // a word wider than the box breaks inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextFit::Result result = TextFit::Fit(c.text, c.width, c.maxLines, Monospace);
        EXPECT_EQ(result.text, c.fitted);
        EXPECT_EQ(result.cut, c.cut);
        EXPECT_EQ(result.split, std::string_view(c.text) == "Bronze");
        std::size_t start = 0;
        const std::string fitted = result.text;
        while (start <= fitted.size()) {
            std::size_t end = fitted.find('\n', start);
            if (end == std::string::npos)
                end = fitted.size();
            EXPECT_LE(Monospace(std::string_view(fitted).substr(start, end - start)), c.width);
            start = end + 1;
        }
    }
}

// A word too wide for a line breaks with a hyphen at the last point its
// language allows that fits; a word that fits, or a text kept to one line,
// never does; without a point that fits it still splits, and says so.
TEST(TextFitTest, AWordTooWideBreaksWhereItsLanguageAllows) {
    TextFit::SetBreaks({"Feuer\u00ADstein\u00ADwerkzeuge", "Kupfer\u00ADwerkzeuge"});
    struct Case {
        const char* text;
        int width;
        int maxLines;
        const char* fitted;
        bool split;
    };
    const Case cases[] = {
        {"Kupferwerkzeuge", 100, 2, "Kupfer-\nwerkzeuge", false},
        {"Feuersteinwerkzeuge", 110, 3, "Feuerstein-\nwerkzeuge", false},
        {"Feuersteinwerkzeuge", 90, 3, "Feuer-\nstein-\nwerkzeuge", false},
        {"Alte Kupferwerkzeuge", 100, 3, "Alte\nKupfer-\nwerkzeuge", false},
        {"Kupferwerkzeuge", 150, 2, "Kupferwerkzeuge", false},
        {"Kupferwerkzeuge", 100, 1, "Kupferwer\xE2\x80\xA6", false},
        {"Kupferwerkzeuge", 50, 5, "Kupfe\nr-\nwerkz\neuge", true},
        {"Steinbearbeitung", 100, 2, "Steinbearb\neitung", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        const TextFit::Result result = TextFit::Fit(c.text, c.width, c.maxLines, Monospace);
        EXPECT_EQ(result.text, c.fitted);
        EXPECT_EQ(result.split, c.split);
    }
    // Another language's words break no more.
    const int generation = TextFit::BreaksGeneration();
    TextFit::SetBreaks({});
    EXPECT_NE(TextFit::BreaksGeneration(), generation);
    EXPECT_EQ(TextFit::Fit("Kupferwerkzeuge", 100, 2, Monospace).text, "Kupferwerk\nzeuge");
}

TEST(TextFitTest, ABoxNarrowerThanALetterStillShowsOneCharacterALine) {
    const TextFit::Result result = TextFit::Fit("ab", 5, 5, Monospace);
    EXPECT_EQ(result.text, "a\nb");
    EXPECT_EQ(result.lines, 2);
}

}  // namespace
}  // namespace Tarvic::Engine
