// Pictures of the game made by the game itself: the scripted driver's
// "screenshot" command, in process and through the built tarvic-cli, and the
// game's own --screenshot run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/script/Driver.h"
#include "frontends/script/ScreenshotCommand.h"
#include "frontends/script/WindowScreenshot.h"
#include "frontends/window/PictureCache.h"
#include "tests/frontends/script/ScriptedGame.h"
#include "tests/frontends/window/SdlFixture.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/ProgramRun.h"
#include "ui/main/MainScene.h"

namespace Tarvic::Frontends::Script {
namespace {

using Window::PictureCache;
namespace Testing = Window::Testing;

// A PNG read back from disk, pixel by pixel.
class Png {
public:
    // Leaves either a surface or an error text, never both, so tests check Ok before reading sizes
    // or pixels: those go through the surface pointer without a check.
    explicit Png(const std::filesystem::path& file) {
        std::string error;
        SDL_Surface* loaded = PictureCache::LoadSurface(file, 0, 0, error);
        if (loaded == nullptr) {
            error_ = error.empty() ? "not a picture" : error;
            return;
        }
        // Whatever pixel format the file had, the copy has four bytes a pixel, which At and
        // Variance depend on. The loaded surface is no longer needed after this, even when the
        // conversion fails.
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (surface_ == nullptr)
            error_ = SDL_GetError();
    }
    ~Png() { SDL_FreeSurface(surface_); }
    // The surface is freed in the destructor, so a copy would free it a second time.
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;

    bool Ok() const { return surface_ != nullptr; }
    const std::string& Error() const { return error_; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }

    Uint32 At(int x, int y) const {
        // Rows are pitch bytes apart, which can be more than width times four because of padding,
        // so the offset is counted in bytes. Copying the four bytes avoids reading them through a
        // pointer of another type.
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        Uint32 pixel = 0;
        std::memcpy(&pixel, row + x * 4, sizeof pixel);
        return pixel;
    }
    // The spread of the brightness: a blank picture has none.
    double Variance() const {
        // The result is the mean of the squares less the square of the mean, taken over every
        // second pixel both ways to save time. A single colour gives about 0; half black and half
        // white gives 32512.5 - 16256.25 = 16256.25. The tests ask for more than 100.
        double sum = 0.0;
        double squares = 0.0;
        int count = 0;
        for (int y = 0; y < Height(); y += 2) {
            for (int x = 0; x < Width(); x += 2) {
                const Uint32 p = At(x, y);
                const double light =
                    0.299 * ((p >> 16) & 0xff) + 0.587 * ((p >> 8) & 0xff) + 0.114 * (p & 0xff);
                sum += light;
                squares += light * light;
                ++count;
            }
        }
        const double mean = sum / count;
        return squares / count - mean * mean;
    }
    // The share of pixels that differ from another picture of the same size.
    double ChangedShare(const Png& other) const {
        // The sizes are not compared here: the other picture must be at least as large, or At
        // would read outside its pixels. A pixel counts as changed however small the difference,
        // so 0.2 means a fifth of them are not identical.
        int changed = 0;
        for (int y = 0; y < Height(); ++y) {
            for (int x = 0; x < Width(); ++x)
                changed += At(x, y) != other.At(x, y) ? 1 : 0;
        }
        return static_cast<double>(changed) / (Width() * Height());
    }

private:
    SDL_Surface* surface_ = nullptr;
    std::string error_;
};

std::string ReadAll(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are on disk, without line ending conversion. A file that
    // cannot be opened reads as empty, so it also fails a comparison with the text expected in it.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> FilesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted to compare them with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

class ScreenshotCommandTest : public Testing::SdlFixture {
protected:
    void SetUp() override {
        SdlFixture::SetUp();
        shots = DataDir() / "shots";
        std::filesystem::create_directories(shots);
        auto options = ScriptedGame::OnTheScreens(Local(2026, 6, 15, 9, 0, 0), 7);
        options.dataDirectory = DataDir() / "game";
        driver.Start(std::move(options));
        ScreenshotCommand::Add(*driver, &WindowScreenshot::Draw);
    }
    void TearDown() override {
        driver.reset();
        SdlFixture::TearDown();
    }

    void Run(const std::string& line) { driver.Run(line); }
    // The command's complaint, or "" when it did not fail.
    std::string Failure(const std::string& line) {
        try {
            Run(line);
        } catch (const Frontends::Script::Driver::CommandError& error) {
            return error.what();
        }
        return "";
    }

    std::filesystem::path shots;
    ScriptedGame driver;
};

// The first picture is taken while the guide is still up and the second after the technologies
// screen is opened. More than a fifth of the pixels must differ, which a picture kept from the
// earlier screen would not reach. Without a size the picture is 720x1280.
TEST_F(ScreenshotCommandTest, DrawsTheCurrentScreenAtTheReferenceSizeOrTheOneGiven) {
    Run("screenshot " + (shots / "main.png").string());
    for (int step = 0; step < 4; ++step)
        Run("tap NextButton");  // the guide covers the menu
    Run("tap TechnologiesButton");
    Run("screenshot " + (shots / "technologies.png").string());
    Run("screenshot " + (shots / "small.png").string() + " 360x640");

    const Png main(shots / "main.png");
    const Png technologies(shots / "technologies.png");
    const Png small(shots / "small.png");
    for (const Png* png : {&main, &technologies, &small})
        ASSERT_TRUE(png->Ok()) << png->Error();
    EXPECT_EQ(main.Width(), 720);
    EXPECT_EQ(main.Height(), 1280);
    EXPECT_EQ(small.Width(), 360);
    EXPECT_EQ(small.Height(), 640);
    EXPECT_GT(main.Variance(), 100.0) << "blank";
    EXPECT_GT(small.Variance(), 100.0) << "blank";
    EXPECT_GT(technologies.ChangedShare(main), 0.2) << "the picture is not of the screen shown now";
    EXPECT_EQ(FilesIn(shots),
              (std::vector<std::string>{"main.png", "small.png", "technologies.png"}))
        << "nothing half-written is left beside them";
}

TEST_F(ScreenshotCommandTest, AnotherPictureOfTheSameNameReplacesTheOldOne) {
    const auto file = shots / "shot.png";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // command runs. As it is not a picture, loading the file as one proves that it was replaced
    // and not added to.
    std::ofstream(file) << "an older file";
    Run("screenshot " + file.string() + " 90x160");
    const Png png(file);
    ASSERT_TRUE(png.Ok()) << png.Error();
    EXPECT_EQ(png.Width(), 90);
}

TEST_F(ScreenshotCommandTest, BadArgumentsAndUnwritablePlacesFailClearlyAndKeepWhatWasThere) {
    const auto kept = shots / "kept.png";
    std::ofstream(kept) << "an older file";
    const std::string keptName = kept.string();
    struct Case {
        std::string line;
        std::string failure;
    };
    // The first four are refused for their arguments: a missing file, a word too many, a size
    // without a height and a width over 8192. The last two have good arguments but a place that
    // cannot be written, a folder that does not exist and a path that is itself a folder.
    const Case cases[] = {
        {"screenshot", "usage: screenshot FILE [WxH]"},
        {"screenshot " + keptName + " 360x640 extra", "usage: screenshot FILE [WxH]"},
        {"screenshot " + keptName + " 360", "not a size WxH from 1x1 to 8192x8192: 360"},
        {"screenshot " + keptName + " 9000x640", "not a size WxH from 1x1 to 8192x8192: 9000x640"},
        {"screenshot " + (shots / "none" / "a.png").string(),
         "cannot write " + (shots / "none" / "a.png").string() + ": no directory " +
             (shots / "none").string()},
        {"screenshot " + shots.string(), "cannot write " + shots.string() + ": it is a directory"},
    };
    for (const Case& bad : cases) {
        EXPECT_EQ(Failure(bad.line), bad.failure) << bad.line;
        // The old file is checked after each case, including the three that name it, so a command
        // that emptied its target before checking the size would be caught.
        EXPECT_EQ(ReadAll(kept), "an older file") << bad.line;
    }
    // The missing folder must not have been created either, nor a partial file left.
    EXPECT_EQ(FilesIn(shots), std::vector<std::string>{"kept.png"});
}

// Both sides may run from 1 to 8192 inclusive, so 1x8192 is read while 0x1 and 8193x1 are refused.
// Signs, blanks and a capital X are refused too.
TEST(ScreenshotSizeTest, ReadsWidthByHeight) {
    EXPECT_EQ(ScreenshotCommand::ParseSize("360x640"), (std::pair{360, 640}));
    EXPECT_EQ(ScreenshotCommand::ParseSize("1x8192"), (std::pair{1, 8192}));
    for (const char* bad : {"", "x", "360", "360x", "x640", "0x1", "8193x1", "+3x4", "3 x4", "3X4"})
        EXPECT_EQ(ScreenshotCommand::ParseSize(bad), std::nullopt) << bad;
}

class ExecutableScreenshotTest : public Testing::SdlFixture {
protected:
    void SetUp() override {
        SdlFixture::SetUp();
        scratch = DataDir() / "scratch";
        std::filesystem::create_directories(scratch);
    }

    // The built executables, run as a player or a script would run them,
    // in the scratch folder and without a display, whatever the machine has.
    Tarvic::Testing::ProgramRun Start(const std::string& program,
                                      const std::vector<std::string>& arguments,
                                      const std::string& input = "") {
        // Both variables are removed until Start returns, which covers the whole run of the
        // program, and are then put back for the tests that follow.
        const Tarvic::Testing::ScopedEnv x11("DISPLAY", std::nullopt);
        const Tarvic::Testing::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
        const auto script = DataDir() / "input.txt";
        // The input is written and closed before the program starts reading it. It lies outside
        // the scratch folder, so it does not mix with the files the program makes there.
        std::ofstream(script) << input;
        return Tarvic::Testing::RunProgram(program, arguments,
                                           Tarvic::Testing::ProgramOptions(DataDir() / "runs")
                                               .ReadingFrom(script)
                                               .RunningIn(scratch));
    }

    std::filesystem::path scratch;
};

#if defined(TARVIC_CLI_PATH) && defined(TARVIC_GAME_PATH)

// The picture is named without a folder, so it must land in the scratch folder the program runs
// in. The state command after it shows that a screenshot does not end the script.
TEST_F(ExecutableScreenshotTest, TheScriptedDriverWritesItsPicturesAndSaysWhenItCannot) {
    const auto shot = scratch / "tech.png";
    const Tarvic::Testing::ProgramRun run =
        Start(TARVIC_CLI_PATH, {"--seed", "3"},
              "tap NextButton\ntap NextButton\ntap NextButton\ntap NextButton\n"
              "tap TechnologiesButton\nscreenshot tech.png 360x640\nstate\n");
    ASSERT_EQ(run.status, 0) << run.Text() << run.errors;
    EXPECT_NE(run.Text().find("\"technologies\""), std::string::npos) << "the script went on";
    const Png png(shot);
    ASSERT_TRUE(png.Ok()) << png.Error();
    EXPECT_EQ(png.Width(), 360);
    EXPECT_EQ(png.Height(), 640);
    EXPECT_GT(png.Variance(), 100.0) << "blank";

    // A failed screenshot stops the script with status 2: the whole text is the one error line, so
    // the state command after it printed nothing.
    const Tarvic::Testing::ProgramRun failed =
        Start(TARVIC_CLI_PATH, {}, "screenshot none/a.png\nstate\n");
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.Text(), "error: cannot write none/a.png: no directory none\n");
}

// The window program has to draw, save its game and leave by itself after 30 frames with no
// display set. The picture takes the size asked for on the command line.
TEST_F(ExecutableScreenshotTest, TheGameDrawsItsWindowWithoutADisplay) {
    const auto data = (scratch / "data").string();
    const Tarvic::Testing::ProgramRun run = Start(
        TARVIC_GAME_PATH,
        {"--screenshot", "game.png", "--frames", "30", "--size", "270x480", "--data-dir", data});
    ASSERT_EQ(run.status, 0) << run.Text() << run.errors;
    const Png png(scratch / "game.png");
    ASSERT_TRUE(png.Ok()) << png.Error();
    EXPECT_EQ(png.Width(), 270);
    EXPECT_EQ(png.Height(), 480);
    EXPECT_GT(png.Variance(), 100.0) << "blank";
    EXPECT_TRUE(std::filesystem::exists(scratch / "data" / "game_model.dat")) << "the game saved";

    // Here a place that cannot be written gives status 1, and the complaint is looked for in the
    // error output, unlike the scripted driver, whose complaint is part of its text.
    const Tarvic::Testing::ProgramRun failed =
        Start(TARVIC_GAME_PATH, {"--screenshot", "none/game.png", "--data-dir", data});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.errors.find("cannot write none/game.png: no directory none"),
              std::string::npos)
        << failed.errors;
}

#endif

}  // namespace
}  // namespace Tarvic::Frontends::Script
