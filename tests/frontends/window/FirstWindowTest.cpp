// The built game's window on laptop screens (Xvfb with a window manager,
// openbox), its geometry read back as the X server has it: the first window
// fits the usable area in the game's shape, frame and all; the size and place
// the player leaves it at come back at the next start; --size stays as asked;
// the window manager knows the smallest size.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "tests/frontends/window/XDisplay.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The window titled Tarvic as the X server has it: the client area, and the
// frame the window manager put around it.
struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int frameLeft = 0;
    int frameRight = 0;
    int frameTop = 0;
    int frameBottom = 0;
    std::string hints;

    int OuterLeft() const { return x - frameLeft; }
    int OuterTop() const { return y - frameTop; }
    int OuterRight() const { return x + width + frameRight; }
    int OuterBottom() const { return y + height + frameBottom; }
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y << " frame " << g.frameLeft
               << "," << g.frameRight << "," << g.frameTop << "," << g.frameBottom;
}

int Field(const std::string& text, const std::string& name) {
    const std::regex pattern(name + ":\\s*(-?[0-9]+)");
    std::smatch match;
    if (!std::regex_search(text, match, pattern))
        return -1000000;
    return std::stoi(match[1]);
}

// nullopt until the window is mapped and framed.
std::optional<Geometry> Read(const Testing::XDisplay& x) {
    const std::string properties =
        x.X("xprop", {"-name", "Tarvic", "_NET_FRAME_EXTENTS", "WM_NORMAL_HINTS"});
    std::smatch match;
    if (!std::regex_search(properties, match,
                           std::regex("_NET_FRAME_EXTENTS\\(CARDINAL\\) = ([0-9]+), ([0-9]+), "
                                      "([0-9]+), ([0-9]+)")))
        return std::nullopt;
    Geometry g;
    g.frameLeft = std::stoi(match[1]);
    g.frameRight = std::stoi(match[2]);
    g.frameTop = std::stoi(match[3]);
    g.frameBottom = std::stoi(match[4]);
    g.hints = properties;
    const std::string info = x.X("xwininfo", {"-name", "Tarvic"});
    if (info.find("IsViewable") == std::string::npos)
        return std::nullopt;
    g.x = Field(info, "Absolute upper-left X");
    g.y = Field(info, "Absolute upper-left Y");
    g.width = Field(info, "Width");
    g.height = Field(info, "Height");
    return g;
}

struct Screen {
    const char* name;
    int width;
    int height;
};

class FirstWindowTest : public Testing::TestEnvironment,
                        public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        Testing::TestEnvironment::SetUp();
        scratch_ = DataDir() / "scratch";
        data_ = DataDir() / "data";
        const Screen screen = GetParam();
        ASSERT_NO_FATAL_FAILURE(x_.Start(
            std::to_string(screen.width) + "x" + std::to_string(screen.height), true, scratch_));
    }

    // Starts the game and waits for its window to stand still where the window
    // manager put it.
    Geometry Start(Testing::Child& game, std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(),
                         {"--data-dir", data_.string(), "--notifications", "off"});
        const fs::path log = scratch_ / ("game-" + std::to_string(starts_++) + ".txt");
        x_.Launch(game, Testing::GamePath(), arguments, log);
        std::optional<Geometry> seen;
        // A sanitized game on a busy machine takes many seconds to map.
        Testing::XDisplay::WaitFor([&] { return (seen = Read(x_)).has_value(); }, 90s);
        EXPECT_TRUE(seen) << "no window:\n" << Testing::Slurp(log);
        // Settled: the same twice, a while apart.
        std::optional<Geometry> again;
        for (int attempt = 0; seen && attempt < 20; ++attempt) {
            std::this_thread::sleep_for(300ms);
            again = Read(x_);
            if (again && again->x == seen->x && again->y == seen->y &&
                again->width == seen->width && again->height == seen->height)
                break;
            seen = again;
        }
        return seen.value_or(Geometry{});
    }

    void ExpectOnScreen(const Geometry& g) {
        const Screen screen = GetParam();
        EXPECT_GE(g.OuterLeft(), 0) << g;
        EXPECT_GE(g.OuterTop(), 0) << g;
        EXPECT_LE(g.OuterRight(), screen.width) << g;
        EXPECT_LE(g.OuterBottom(), screen.height) << g;
    }

    nlohmann::json Settings() const {
        return nlohmann::json::parse(Testing::Slurp(data_ / "settings.json"), nullptr, false);
    }

    Testing::XDisplay x_;
    fs::path scratch_;
    fs::path data_;
    int starts_ = 0;
};

TEST_P(FirstWindowTest, TheFirstWindowFillsTheScreensHeightInTheGamesShape) {
    Testing::Child game;
    const Geometry first = Start(game);
    ExpectOnScreen(first);
    // Portrait, 9 by 16 to the pixel, and as high as the screen holds but for
    // the frame and the room kept for a larger one.
    EXPECT_NEAR(first.width * 16.0 / 9.0, first.height, 2.0) << first;
    EXPECT_GE(first.OuterBottom() - first.OuterTop(), GetParam().height - 64) << first;
    // Centred across, but for the frame: the one expected is wider than this.
    EXPECT_NEAR(first.OuterLeft(), GetParam().width - first.OuterRight(), 16) << first;
    EXPECT_NE(first.hints.find("program specified minimum size: 270 by 480"), std::string::npos)
        << first.hints;
}

TEST_P(FirstWindowTest, TheWindowComesBackWhereThePlayerLeftIt) {
    Geometry moved;
    {
        Testing::Child game;
        const Geometry first = Start(game);
        ASSERT_GT(first.width, 0);
        // The player drags and resizes it (wmctrl takes the outer corner).
        x_.X("wmctrl", {"-r", "Tarvic", "-e", "0,120,40,300,600"});
        ASSERT_TRUE(Testing::XDisplay::WaitFor(
            [&] {
                const std::optional<Geometry> now = Read(x_);
                if (now && now->width == 300 && now->height == 600 && now->OuterLeft() == 120 &&
                    now->OuterTop() == 40)
                    moved = *now;
                return moved.width == 300;
            },
            20s))
            << "the window manager did not move it";
        // Closed as the desktop closes it; a loaded machine may take a while.
        EXPECT_EQ(game.Stop(60s), 0) << Testing::Slurp(scratch_ / "game-0.txt");
    }
    const nlohmann::json settings = Settings();
    EXPECT_EQ(settings.value("window_width", 0), 300) << settings;
    EXPECT_EQ(settings.value("window_height", 0), 600) << settings;

    Testing::Child game;
    const Geometry back = Start(game);
    EXPECT_EQ(back.width, 300) << back;
    EXPECT_EQ(back.height, 600) << back;
    EXPECT_EQ(back.OuterLeft(), 120) << back;
    EXPECT_EQ(back.OuterTop(), 40) << back;
}

TEST_P(FirstWindowTest, AWindowLeftPartlyOffTheScreenComesBackOnIt) {
    // Left low on a larger screen: its bottom would be below this one's.
    fs::create_directories(data_);
    Testing::Put(data_ / "settings.json",
                 R"({"window_x":900,"window_y":500,"window_width":405,"window_height":720})");
    Testing::Child game;
    const Geometry back = Start(game);
    ExpectOnScreen(back);
    EXPECT_NEAR(back.width * 16.0 / 9.0, back.height, 2.0) << back;
}

TEST_P(FirstWindowTest, TheSizeAskedForIsKept) {
    Testing::Child game;
    const Geometry asked = Start(game, {"--size", "360x640"});
    EXPECT_EQ(asked.width, 360) << asked;
    EXPECT_EQ(asked.height, 640) << asked;
    ExpectOnScreen(asked);
}

INSTANTIATE_TEST_SUITE_P(Laptops, FirstWindowTest,
                         ::testing::Values(Screen{"w1366x768", 1366, 768},
                                           Screen{"w1280x800", 1280, 800}),
                         [](const auto& screen) { return std::string(screen.param.name); });

}  // namespace
}  // namespace Tarvic
