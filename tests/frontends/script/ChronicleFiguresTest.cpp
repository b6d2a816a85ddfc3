// The chronicle's figures as the player reads them through the driver: the
// omens by kind add up to every omen that came, however many kinds there were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/frontends/script/ScriptedGame.h"

namespace Tarvic::Frontends::Script {
namespace {

class ChronicleFiguresTest : public ScriptedGameTest {
protected:
    void SetUp() override {
        Start();
        PastTheGuide();
    }
    // The lines of the omens, after their heading.
    std::vector<std::string> OmenLines() {
        Execute("tap ChronicleButton");
        std::istringstream screen(Execute("screen"));
        Execute("tap CloseButton");
        std::vector<std::string> lines;
        bool after = false;
        for (std::string line; std::getline(screen, line);) {
            if (line == "Omens by kind:")
                after = true;
            else if (after && line.find(": ") != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }
    static int Sum(const std::vector<std::string>& lines) {
        int sum = 0;
        const std::regex count(": ([0-9]+)$");
        for (const std::string& line : lines) {
            std::smatch found;
            if (std::regex_search(line, found, count))
                sum += std::stoi(found[1]);
        }
        return sum;
    }
};

TEST_F(ChronicleFiguresTest, TheOmensByKindAddUpToEveryOmenThatCame) {
    // Five kinds: each named. Then ten: six named, the rest counted together.
    const std::vector<std::string> kinds = {"moreFood", "goodOmens", "hotSummer", "migration",
                                            "berries",  "soulUp",    "trade",     "group",
                                            "diamonds", "flood"};
    int came = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        Execute("do event " + kinds[i]);
        Execute("tap-all CloseButton");
        ++came;
        if (i == 4) {
            const auto lines = OmenLines();
            EXPECT_EQ(lines.size(), 5u);
            EXPECT_EQ(Sum(lines), came);
        }
    }
    Execute("do event flood");
    Execute("tap-all CloseButton");
    ++came;
    const auto lines = OmenLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines.front(), "Flood: 2") << "the most frequent first";
    EXPECT_EQ(lines.back(), "Other omens: 4");
    EXPECT_EQ(Sum(lines), came);
}

}  // namespace
}  // namespace Tarvic::Frontends::Script
