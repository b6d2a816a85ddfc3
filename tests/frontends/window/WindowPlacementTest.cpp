// Where the first window goes, by the rules alone: the shape kept, the frame
// inside the usable area, the size asked for as it is, a remembered window
// shrunk to a smaller screen, settings out of reason ignored.
#include <gtest/gtest.h>

#include <optional>

#include "frontends/window/WindowPlacement.h"
#include "platform/SettingsStore.h"

namespace Tarvic::Frontends::Window {
namespace {

using Rect = WindowPlacement::Rect;
using Frame = WindowPlacement::Frame;

constexpr Frame Thin{20, 1, 5, 1};

struct Case {
    const char* what;
    Rect usable;
    std::optional<Rect> size;
    std::optional<Rect> remembered;
    Rect expected;
};

class WindowPlacementTest : public ::testing::TestWithParam<Case> {};

TEST_P(WindowPlacementTest, FirstPlacement) {
    const Case& c = GetParam();
    WindowPlacement::Request request;
    request.usable = c.usable;
    request.frame = Thin;
    request.size = c.size;
    request.remembered = c.remembered;
    const Rect got = WindowPlacement::First(request);
    EXPECT_EQ(got.x, c.expected.x) << c.what;
    EXPECT_EQ(got.y, c.expected.y) << c.what;
    EXPECT_EQ(got.width, c.expected.width) << c.what;
    EXPECT_EQ(got.height, c.expected.height) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlacementTest,
    ::testing::Values(
        // 768 less the 25 of the frame: 743 high, 417 wide, centred.
        Case{"laptop", {0, 0, 1366, 768}, {}, {}, {473, 0, 417, 743}},
        // A panel at the top: the usable area starts below it.
        Case{"panel", {0, 32, 1280, 768}, {}, {}, {430, 32, 417, 743}},
        // Narrow and high: the width limits, centred down.
        Case{"narrow", {0, 0, 300, 1200}, {}, {}, {0, 323, 298, 529}},
        Case{"asked fits", {0, 0, 1366, 768}, Rect{0, 0, 360, 640}, {}, {502, 51, 360, 640}},
        // Too high for the screen: kept as asked, its title bar on the screen.
        Case{"asked too high", {0, 0, 1366, 768}, Rect{0, 0, 540, 960}, {}, {412, 0, 540, 960}},
        Case{"asked where left",
             {0, 0, 1366, 768},
             Rect{0, 0, 360, 640},
             Rect{10, 20, 300, 500},
             {10, 20, 360, 640}},
        Case{"remembered", {0, 0, 1366, 768}, {}, Rect{100, 50, 300, 600}, {100, 50, 300, 600}},
        // Left low and large on a larger screen: shrunk in its shape, moved up.
        Case{"remembered too large",
             {0, 0, 1366, 768},
             {},
             Rect{900, 500, 540, 960},
             {900, 0, 418, 743}},
        // Left on a screen to the left that is gone.
        Case{"remembered off", {0, 0, 1366, 768}, {}, Rect{-800, 10, 300, 600}, {0, 10, 300, 600}}),
    [](const auto& one) {
        std::string name = one.param.what;
        for (char& ch : name)
            ch = ch == ' ' ? '_' : ch;
        return name;
    });

TEST(WindowPlacementSettingsTest, OnlyAWholeAndReasonableWindowIsRemembered) {
    Platform::SettingsStore settings;
    EXPECT_FALSE(WindowPlacement::Remembered(settings));
    WindowPlacement::Remember(settings, {-20, 30, 300, 600});
    EXPECT_EQ(WindowPlacement::Remembered(settings), (Rect{-20, 30, 300, 600}));
    settings.SetInt("window_width", 0);
    EXPECT_FALSE(WindowPlacement::Remembered(settings));
    settings.SetInt("window_width", 300);
    settings.SetInt("window_y", 5'000'000);
    EXPECT_FALSE(WindowPlacement::Remembered(settings));
    settings.DeleteKey("window_y");
    EXPECT_FALSE(WindowPlacement::Remembered(settings));
}

}  // namespace
}  // namespace Tarvic::Frontends::Window
