// The window on SDL's offscreen driver: it opens without a display, draws the
// game's scene only when its picture changed, paces its frames by sleeping,
// turns queued events into taps, and its closing is the game's quit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <chrono>
#include <functional>
#include <vector>

#include "core/Game.h"
#include "core/GlobalRepository.h"
#include "core/PointsProcessor.h"
#include "core/SaveTransfer.h"
#include "core/StoredTick.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/TapRouter.h"
#include "engine/TextLabel.h"
#include "frontends/window/InputController.h"
#include "frontends/window/PictureCache.h"
#include "frontends/window/SceneRenderer.h"
#include "frontends/window/WindowApp.h"
#include "model/Activity.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "model/Tech.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/TimeSpan.h"
#include "tests/frontends/window/SdlFixture.h"
#include "ui/main/MainScene.h"
#include "ui/main/SettingsPopup.h"

namespace Tarvic::Frontends::Window {
namespace {

using ::testing::ElementsAre;

// Drives a real WindowApp over a Core::Game inside the test process, with input arriving through
// SDL's own event queue. SetUp builds the game around the small scene described here, and a test
// then opens a hidden window on it. From there a test either goes step by step, with Begin first,
// then HandleEvents, StepFrame and DrawIfChanged, and End last, or hands the whole sequence to
// Run. Two probe components in the scene report back through namespace variables, which SetUp
// resets. The last two tests swap in a game built on the real main scene.
constexpr const char* ViewsJson = R"({
  "name": "Views",
  "image": {"colour": "parchment"},
  "children": [
    {"name": "Title", "layout": {"anchor": "stretch-top", "size": [0, 200]},
     "text": {"text": "Tarvic", "style": "title"}},
    {"name": "Go", "layout": {"anchor": "center", "size": [300, 120]},
     "image": {"style": "button"}, "button": true,
     "children": [{"name": "Label", "text": {"text": "Go", "style": "button"}}]}
  ]})";

// Points at the running test's log. It is a namespace variable because AddComponent builds the
// probe without arguments, so the probe has no other way to reach the fixture. SetUp sets it and
// TearDown clears it.
std::vector<std::string>* quitLog = nullptr;

// Writes down the app's quit, as the end-of-play report would run.
class QuitProbe : public Engine::Component {
protected:
    void OnQuit() override {
        // Between tests the pointer is null, and a quit arriving then is dropped.
        if (quitLog != nullptr)
            quitLog->push_back("quit");
    }
};

std::uint64_t framesSeen = 0;
// Zero means no limit: framesSeen is raised before the comparison, so the first frame already
// compares 1 with 0.
std::uint64_t frameLimit = 0;

// Counts the frames, and ends the run after frameLimit of them (when set).
class FrameProbe : public Engine::Component {
protected:
    void OnFrame() override {
        // Equality makes this fire once. With a limit of 1000 the 1000th frame queues the quit,
        // and frame 1001, should it still run, adds no second one.
        if (++framesSeen == frameLimit) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }
};

class WindowAppTest : public Testing::SdlFixture {
protected:
    void SetUp() override {
        SdlFixture::SetUp();
        runtime.reset();  // the app brings up its own, with video
        framesSeen = 0;
        frameLimit = 0;
        quitLog = &log;
        Engine::Templates::Define("views", ViewsJson);
        // The callback captures the fixture and fills in views, so the fixture has to outlive the
        // game.
        game = std::make_unique<Core::Game>([this](Engine::Scene& gameScene, Core::GameScene&) {
            views = Engine::Templates::Instantiate("views", gameScene.Root());
            views->AddComponent<QuitProbe>();
            views->AddComponent<FrameProbe>();
            // Both lookups are used unchecked: ViewsJson must keep a child named "Go" with
            // "button" set to true.
            views->FindChild("Go")->GetComponent<Engine::Button>()->SetOnTap(
                [this] { log.push_back("go"); });
        });
    }
    void TearDown() override {
        // The app goes first because it works on the game it was given in Begin. quitLog is
        // cleared only after both are gone, so a quit reported while they are torn down still
        // finds a live log.
        app.reset();
        game.reset();
        Core::Game::ResetProcessState();
        quitLog = nullptr;
        SdlFixture::TearDown();
    }

    // Options come by value, so forcing the window hidden leaves the caller's copy alone. The
    // returned reference is good until app is reset or Open is called again.
    WindowApp& Open(WindowApp::Options options = {}) {
        options.window.hidden = true;
        app = std::make_unique<WindowApp>(options);
        return *app;
    }

    // SDL copies the event into its queue, so a caller may change its own struct and push it
    // again, as the key and click tests do. SDL_PushEvent returns 1 only when the event was
    // queued; 0 means it was filtered out, which fails here too. The assertion leaves just this
    // helper, not the calling test.
    static void Push(SDL_Event event) {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // A click is a press and a release at the same point, queued from one struct with only its
    // type changed.
    static void PushClick(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        Push(event);
        event.type = SDL_MOUSEBUTTONUP;
        Push(event);
    }

    std::vector<std::string> log;
    std::unique_ptr<Core::Game> game;
    std::unique_ptr<WindowApp> app;
    // Not owned: the object belongs to the game's scene. It dangles once that game is replaced, so
    // tests that build their own game must not use it.
    Engine::SceneObject* views = nullptr;
};

TEST_F(WindowAppTest, OpensAPortraitWindowNamedTarvicWithoutADisplay) {
    WindowApp& window = Open();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    EXPECT_STREQ(SDL_GetWindowTitle(window.GetWindow().Handle()), "Tarvic");
    // The default size, since Open changes nothing in the options but the hidden flag.
    EXPECT_EQ(window.GetWindow().Size(), (std::pair<int, int>{540, 960}));
    const Uint32 flags = SDL_GetWindowFlags(window.GetWindow().Handle());
    EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_NE(flags & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
}

// Where GL would be drawn on the CPU anyway, the window draws with SDL's
// software renderer; --verbose says which renderer runs.
TEST_F(WindowAppTest, GlOnTheCpuMeansTheSoftwareRendererAndTheLogNamesIt) {
    const char* before = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    const std::string saved = before != nullptr ? before : "";
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    Platform::Log::SetDebugEnabled(true);
    WindowApp& window = Open();
    window.Begin(*game);
    Platform::Log::SetDebugEnabled(false);
    if (before != nullptr)
        ::setenv("LIBGL_ALWAYS_SOFTWARE", saved.c_str(), 1);
    else
        ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
    EXPECT_EQ(window.GetWindow().RendererName(), "software");
    bool named = false;
    for (const auto& line : LogLines().Lines())
        named = named || line.text == "window: drawing with the software renderer";
    EXPECT_TRUE(named);
    window.End();
}

TEST_F(WindowAppTest, DrawsTheFirstFrameAndThenOnlyWhatChanged) {
    WindowApp& window = Open();
    window.Begin(*game);
    window.StepFrame();
    EXPECT_TRUE(window.DrawIfChanged());
    // A second of the game with nothing on screen changing draws nothing.
    for (int frame = 0; frame < 60; ++frame) {
        ASSERT_TRUE(window.HandleEvents());
        window.StepFrame();
        EXPECT_FALSE(window.DrawIfChanged()) << "frame " << frame;
    }
    EXPECT_EQ(window.Renderer().Draws(), 1u);
    // One step before the loop and 60 inside it make 61, so skipping the drawing must not skip the
    // game's own frames.
    EXPECT_GT(game->GetScene().FrameCount(), 60u) << "the game's frames still run";

    views->FindChild("Title")->GetComponent<Engine::TextLabel>()->SetText("Year 2");
    window.StepFrame();
    EXPECT_TRUE(window.DrawIfChanged());
    // No frame was stepped since the last draw, so the change has been used up and the second call
    // must decline.
    EXPECT_FALSE(window.DrawIfChanged());

    // The resize reaches the app as a queued event, hence HandleEvents below. No frame is stepped,
    // so the redraw comes from the new size and not from a change in the scene.
    SDL_SetWindowSize(window.GetWindow().Handle(), 600, 900);
    ASSERT_TRUE(window.HandleEvents());
    EXPECT_TRUE(window.DrawIfChanged()) << "a resize redraws";
    // The three draws are the first frame, the new title and the resize.
    EXPECT_EQ(window.Renderer().Draws(), 3u);
}

TEST_F(WindowAppTest, ClicksAndKeysFromTheEventQueueTapTheScene) {
    WindowApp& window = Open();
    window.Begin(*game);
    window.StepFrame();
    window.DrawIfChanged();
    // Half of the default 540 by 960, where the "center" anchor puts the button.
    PushClick(270, 480);  // the centre of the window: "Go"
    PushClick(20, 20);    // the title: nothing
    // One call empties the queue: both clicks, four events in all, are handled before the log is
    // checked.
    ASSERT_TRUE(window.HandleEvents());
    EXPECT_THAT(log, ElementsAre("go"));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // "Go" is the only button in the scene, so Tab has just one place to put the focus.
    key.key.keysym.sym = SDLK_TAB;
    Push(key);
    key.type = SDL_KEYUP;
    Push(key);
    ASSERT_TRUE(window.HandleEvents());
    ASSERT_NE(window.Input().Focus(), nullptr);
    EXPECT_EQ(window.Input().Focus()->Owner().Name(), "Go");
    // No frame ran after the key, so a moved focus has to count as a changed picture by itself.
    EXPECT_TRUE(window.DrawIfChanged()) << "the focus ring is drawn";
    // Return acts on the focused button. The log is not cleared, so the click's "go" stays in
    // front of this one.
    key.key.keysym.sym = SDLK_RETURN;
    key.type = SDL_KEYDOWN;
    Push(key);
    key.type = SDL_KEYUP;
    Push(key);
    ASSERT_TRUE(window.HandleEvents());
    EXPECT_THAT(log, ElementsAre("go", "go"));
}

TEST_F(WindowAppTest, ClosingTheWindowIsTheGamesQuit) {
    WindowApp& window = Open();
    window.Begin(*game);
    window.StepFrame();
    using Core::Model::Tech;
    // Changes the model directly after the last frame, so the saved file can hold it only if
    // closing writes the game out.
    Core::GlobalRepository::GameModel->GetTechnologyByLabel(Tech::TechLabel::gathering)
        ->StartResearch();
    SDL_Event close{};
    // This is the window's own close event, not the SDL_QUIT used by the other tests. It is pushed
    // by hand, and HandleEvents must answer it with false, which tells a loop to stop.
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(window.GetWindow().Handle());
    Push(close);
    EXPECT_FALSE(window.HandleEvents());
    window.End();
    EXPECT_THAT(log, ElementsAre("quit"));
    EXPECT_FALSE(game->IsRunning());
    window.End();  // once only
    EXPECT_THAT(log, ElementsAre("quit"));
    // The quit saved the research started a frame before.
    const auto saved = Core::Model::GameModelStorage::ReadFile(
        Core::Model::GameModelStorage::StorageFilePath(), nullptr);
    ASSERT_NE(saved, nullptr);
    // Checks the model read back from the file, because the one in GlobalRepository would show the
    // research with or without a save.
    EXPECT_EQ(saved->GetTechnologyByLabel(Tech::TechLabel::gathering)->Status(),
              Tech::TechStatus::inProgress);
}

TEST_F(WindowAppTest, TheWholeRunEndsWhenTheWindowCloses) {
    WindowApp& window = Open();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Queued before the run begins, so the loop finds it waiting. The test never calls End, so the
    // logged quit shows that Run does the closing as well.
    Push(quit);
    EXPECT_EQ(window.Run(*game), 0);
    EXPECT_THAT(log, ElementsAre("quit"));
}

TEST_F(WindowAppTest, AScreenshotRunStepsItsFramesWritesThePictureAndQuits) {
    WindowApp::Options options;
    options.screenshot = DataDir() / "shot.png";
    // No quit event is pushed here: the frame count alone has to end the run.
    options.frames = 3;
    options.window.width = 270;
    options.window.height = 480;
    WindowApp& window = Open(options);
    EXPECT_EQ(window.Run(*game), 0);
    EXPECT_THAT(log, ElementsAre("quit"));

    std::string error;
    SDL_Surface* shot = PictureCache::LoadSurface(*options.screenshot, 0, 0, error);
    ASSERT_NE(shot, nullptr) << error;
    // The size checks are EXPECTs so that a mismatch still reaches SDL_FreeSurface; the surface
    // belongs to this test.
    EXPECT_EQ(shot->w, 270);
    EXPECT_EQ(shot->h, 480);
    SDL_FreeSurface(shot);
}

// The pacing of the real loop: while the screen changes, it sleeps between
// two frames for the rest of the frame's sixtieth of a second; once frames
// change nothing, it sleeps till just past the next second boundary, where a
// shown number can change. It never goes round without a sleep.
TEST_F(WindowAppTest, TheLoopSleepsAtSixtyASecondWhileTheScreenChangesElseTillTheNextSecond) {
    constexpr std::size_t changingFrames = 60;
    std::vector<std::chrono::nanoseconds> waits;
    std::vector<std::int64_t> wakeTicks;
    std::vector<std::uint64_t> framesAtWait;
    WindowApp::Options options;
    options.sleep = [&](std::chrono::nanoseconds wait) {
        waits.push_back(wait);
        framesAtWait.push_back(game->GetScene().FrameCount());
        // The sleep is what moves the clock: the frames themselves take no time.
        Clock().Advance(Platform::TimeSpan::FromChrono(wait));
        wakeTicks.push_back(Platform::Services::GetClock().Now().Ticks());
        if (waits.size() < changingFrames) {
            // A text that changes every frame, as a filling bar's would.
            views->FindChild("Title")->GetComponent<Engine::TextLabel>()->SetText(
                "Tarvic " + std::to_string(waits.size()));
        }
        if (waits.size() == changingFrames + 10) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            Push(quit);
        }
    };
    frameLimit = 1000;  // should the loop never sleep, it still ends
    WindowApp& window = Open(options);
    EXPECT_EQ(window.Run(*game), 0);
    ASSERT_EQ(waits.size(), changingFrames + 10) << "frames without a sleep: " << framesSeen;
    constexpr std::int64_t second = Platform::TimeSpan::TicksPerSecond;
    for (std::size_t i = 0; i < waits.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(framesAtWait[i], framesAtWait[i - 1] + 1) << "one frame per sleep, at " << i;
        }
        if (i < changingFrames) {
            EXPECT_GE(waits[i], std::chrono::microseconds(16'600)) << i;
            EXPECT_LE(waits[i], std::chrono::microseconds(16'700)) << i;
        } else if (i >= changingFrames + WindowApp::IdleAfterQuietFrames) {
            EXPECT_LE(waits[i], std::chrono::milliseconds(1'002)) << i;
            EXPECT_EQ(wakeTicks[i] % second, 2 * Platform::TimeSpan::TicksPerMillisecond)
                << "wakes just past a second boundary, at " << i;
        }
    }
}

// The game's own screens, frame by frame as the window runs them: a frame is
// drawn exactly when its picture differs from the one on screen (none missed,
// none drawn for nothing), so that an unchanging screen costs no drawing.
TEST_F(WindowAppTest, TheGamesScreensAreDrawnInTheFramesThatChangeTheirPixelsOnly) {
    struct Case {
        const char* name;
        std::function<void(Engine::Scene&)> open;
        // Bounds on the draws among the 300 measured frames. The lower one proves that a moving
        // screen does move, the upper one that a quiet screen stays mostly undrawn.
        int fewestDraws;
        int mostDraws;
    };
    auto tap = [](Engine::Scene& gameScene, const char* name) {
        const auto found = Engine::TapRouter::TapByName(gameScene.Root(), name);
        // A failed assertion leaves only this lambda. The test goes on, though the failure is
        // recorded.
        ASSERT_TRUE(found) << found.error;
    };
    const Case cases[] = {
        {"the main screen", [](Engine::Scene&) {}, 0, 2},
        {"the technology screen with a research running",
         [&](Engine::Scene& gameScene) {
             Core::GlobalRepository::GameModel
                 ->GetTechnologyByLabel(Core::Model::Tech::TechLabel::gathering)
                 ->StartResearch();
             tap(gameScene, "TechnologiesButton");
         },
         // Its bars grow by about a pixel a frame.
         100, 300},
        {"the activities screen with a trip running",
         [&](Engine::Scene& gameScene) {
             Core::GlobalRepository::GameModel
                 ->GetActivityByLabel(Core::Model::Activity::ActivityLabel::forestGathering)
                 ->StartActivity();
             tap(gameScene, "ActivitiesButton");
         },
         0, 150},
    };
    // Must equal the window's default size, or the picture drawn beside it would be laid out
    // differently from the one being judged.
    constexpr int Width = 540;
    constexpr int Height = 960;
    for (const Case& screen : cases) {
        SCOPED_TRACE(screen.name);
        // The same order as in TearDown: app, game, then the process-wide state, before the next
        // case builds its own game.
        app.reset();
        game.reset();
        Core::Game::ResetProcessState();
        game = std::make_unique<Core::Game>(&Scripts::UI::MainScene::Setup);
        WindowApp& window = Open();
        window.Begin(*game);
        window.StepFrame();
        Engine::Scene& gameScene = game->GetScene();
        // Taps NextButton until it is gone, with a frame after each tap so the scene can react.
        // The cap of 20 keeps a button that never goes away from hanging the test.
        for (int step = 0; step < 20; ++step) {
            if (!Engine::TapRouter::FindTappable(gameScene.Root(), "NextButton"))
                break;
            tap(gameScene, "NextButton");
            window.StepFrame();
        }
        screen.open(gameScene);
        window.StepFrame();
        // Puts the opened screen in the window, so that the window and the first comparison
        // picture start out equal.
        ASSERT_TRUE(window.DrawIfChanged());

        // What the window would show if it drew now, drawn beside it.
        Testing::Canvas canvas(Width, Height);
        // A separate renderer on its own canvas, so taking a comparison picture does not count as
        // a draw of the window.
        SceneRenderer beside(canvas.Renderer());
        auto picture = [&] {
            beside.Draw(gameScene, Width, Height);
            std::vector<Uint32> pixels(static_cast<std::size_t>(Width * Height));
            // The row length is 540 pixels of 4 bytes, 2160 bytes, matching the tightly packed
            // vector.
            SDL_RenderReadPixels(canvas.Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                 pixels.data(), Width * 4);
            return pixels;
        };
        std::vector<Uint32> shown = picture();
        int draws = 0;
        for (int frame = 0; frame < 300; ++frame) {
            // A sixtieth of a second for each frame, so the 300 frames cover about five seconds of
            // game time.
            Clock().Advance(Platform::TimeSpan(Platform::TimeSpan::TicksPerSecond / 60));
            ASSERT_TRUE(window.HandleEvents());
            window.StepFrame();
            const bool drew = window.DrawIfChanged();
            std::vector<Uint32> now = picture();
            // A draw must have changed the pixels, and a skipped draw must have left them alone.
            // Checking both catches needless drawing as well as missed changes.
            if (drew) {
                EXPECT_TRUE(now != shown) << "frame " << frame << " drew the same picture again";
                // Replaced only on a draw, so later frames are compared with what the window last
                // showed, and slow changes cannot slip by one frame at a time.
                shown = std::move(now);
                ++draws;
            } else {
                EXPECT_TRUE(now == shown) << "frame " << frame << " left a change undrawn";
            }
        }
        EXPECT_GE(draws, screen.fewestDraws);
        EXPECT_LE(draws, screen.mostDraws);
    }
}

TEST_F(WindowAppTest, EscapeClosesTheAwayReportAndADroppedFileIsOfferedForImport) {
    // Past the guide, back after two minutes away.
    Settings().SetInt("tutorial_finished", 1);
    // Both settings are stored before the new game is built, because the report is expected as
    // early as the first frame.
    Core::StoredTick::Save(Core::PointsProcessor::LastTickKey,
                           Platform::Now() - Platform::TimeSpan::FromMinutes(2));
    game = std::make_unique<Core::Game>(&Scripts::UI::MainScene::Setup);
    WindowApp& window = Open();
    window.Begin(*game);
    window.StepFrame();
    Engine::Scene& gameScene = game->GetScene();
    const auto popups = [&gameScene] {
        std::vector<std::string> names;
        for (const auto& child : Scripts::UI::MainScene::Find(gameScene).PopupCanvas->Children()) {
            // A closed popup can still be listed among the children, so those marked destroyed are
            // left out.
            if (!child->IsDestroyed())
                names.push_back(child->Name());
        }
        return names;
    };
    ASSERT_THAT(popups(), ElementsAre("AwayReportPopup"));

    SDL_Event key{};
    // Only the press is sent, so Escape has to act without waiting for the release.
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    ASSERT_TRUE(window.HandleEvents());
    window.StepFrame();
    EXPECT_THAT(popups(), ElementsAre());

    // The game itself, carried out and dropped back on the window.
    const auto file = DataDir() / "carried.tarvic";
    Tarvic::Testing::Put(file, Core::SaveTransfer::Encode(Core::SaveTransfer::FromRunningGame(
                                   *Core::GlobalRepository::GameModel, {})));
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    // The receiver of a drop event frees the name with SDL_free, so it must come from SDL's
    // allocator and not point into the string.
    drop.drop.file = SDL_strdup(file.string().c_str());
    Push(drop);
    ASSERT_TRUE(window.HandleEvents());
    window.StepFrame();
    EXPECT_THAT(popups(), ElementsAre("SettingsPopup"));
    ASSERT_NE(Scripts::UI::SettingsPopup::Current(), nullptr);
    // The popup reads the file and names what it holds, while the visible confirm button shows
    // that the import still waits for the player.
    EXPECT_THAT(Scripts::UI::SettingsPopup::Current()->Message->Text(),
                ::testing::HasSubstr("carried.tarvic holds a tribe of 1"));
    EXPECT_TRUE(Scripts::UI::SettingsPopup::Current()->ConfirmButton->IsActiveSelf());
}

// A new tribe in the window that played the old one: the same window and
// scene go on with the new world, which draws, takes input and shows its guide.
TEST_F(WindowAppTest, ANewTribeStartsInTheSameWindow) {
    Settings().SetInt("tutorial_finished", 1);
    game = std::make_unique<Core::Game>(&Scripts::UI::MainScene::Setup);
    WindowApp& window = Open();
    window.Begin(*game);
    window.StepFrame();
    window.DrawIfChanged();
    const auto press = [&window](SDL_Keycode code) {
        SDL_Event key{};
        key.key.keysym.sym = code;
        key.type = SDL_KEYDOWN;
        Push(key);
        key.type = SDL_KEYUP;
        Push(key);
        ASSERT_TRUE(window.HandleEvents());
        window.StepFrame();
    };
    Engine::Scene* played = &game->GetScene();
    ASSERT_FALSE(Engine::TapRouter::FindTappable(played->Root(), "NextButton"));
    press(SDLK_s);
    for (const char* name : {"NewTribeButton", "NewTribePopup/Panel/ConfirmButton"}) {
        const auto tapped = Engine::TapRouter::TapByName(played->Root(), name);
        ASSERT_TRUE(tapped) << tapped.error;
        window.StepFrame();
    }
    EXPECT_EQ(&game->GetScene(), played);
    EXPECT_TRUE(window.DrawIfChanged());
    ASSERT_TRUE(Engine::TapRouter::FindTappable(played->Root(), "Step1/Panel/NextButton"))
        << "the guide of a first start";
    // Input reaches the new world: Tab finds the guide's button, Enter taps it.
    press(SDLK_TAB);
    ASSERT_NE(window.Input().Focus(), nullptr);
    EXPECT_EQ(window.Input().Focus()->Owner().Name(), "NextButton");
    press(SDLK_RETURN);
    EXPECT_TRUE(Engine::TapRouter::FindTappable(played->Root(), "Step2/Panel/NextButton"));
    EXPECT_TRUE(window.DrawIfChanged());
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
}

}  // namespace
}  // namespace Tarvic::Frontends::Window

namespace Tarvic::Frontends::Window {
namespace {

using Core::Model::Tech;
using ::testing::ElementsAre;

// A pad SDL's game-controller layer maps, played through SDL's virtual
// joystick: plugged in while the window runs, its buttons pressed as a player's.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Tarvic test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0)
            joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Plugged() const { return joystick_ != nullptr; }
    void Set(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void Axis(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    }
    void Unplug() {
        if (joystick_ == nullptr)
            return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class WindowPadTest : public WindowAppTest {
protected:
    void SetUp() override {
        WindowAppTest::SetUp();
        // The offscreen window never has the desktop's focus (set after the
        // fixture's SDL_Quit, which clears the hints).
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        Settings().SetInt("tutorial_finished", 1);
        game = std::make_unique<Core::Game>(&Scripts::UI::MainScene::Setup);
        window = &Open();
        window->Begin(*game);
        window->StepFrame();
    }
    void TearDown() override {
        pad.reset();
        WindowAppTest::TearDown();
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    }
    // A frame of the window: the pad's news become events, then taps.
    void Turn() {
        ASSERT_TRUE(window->HandleEvents());
        window->StepFrame();
    }
    void Tap(SDL_GameControllerButton button) {
        pad->Set(button, true);
        Turn();
        pad->Set(button, false);
        Turn();
    }
    std::vector<std::string> Popups() {
        std::vector<std::string> names;
        for (const auto& child :
             Scripts::UI::MainScene::Find(game->GetScene()).PopupCanvas->Children()) {
            if (!child->IsDestroyed())
                names.push_back(child->Name());
        }
        return names;
    }
    Tech::TechStatus Gathering() {
        return Core::GlobalRepository::GameModel->GetTechnologyByLabel(Tech::TechLabel::gathering)
            ->Status();
    }

    WindowApp* window = nullptr;
    std::unique_ptr<VirtualPad> pad;
};

TEST_F(WindowPadTest, APluggedInPadOpensClosesMovesTheFocusStartsAndGoesAway) {
    pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->Plugged()) << SDL_GetError();
    Turn();
    ASSERT_EQ(window->Input().PadsOpen(), 1u) << "hot-plugged while the window runs";

    // Start opens the settings, B closes them as Escape does.
    Tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_THAT(Popups(), ElementsAre("SettingsPopup"));
    Tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_THAT(Popups(), ElementsAre());

    // The technologies by the keyboard; X starts the research of the card shown.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_t;
    Push(key);
    Turn();
    ASSERT_EQ(Gathering(), Tech::TechStatus::active);
    Tap(SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(Gathering(), Tech::TechStatus::inProgress);

    // The D-pad brings the focus in (the screen's first: its close button)
    // and moves it; the stick held past its dead zone moves it on, and again
    // after the repeat delay.
    const auto focus = [this] {
        const Engine::Button* button = window->Input().Focus();
        return button != nullptr ? button->Owner().Name() : std::string();
    };
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focus(), "CloseButton");
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focus(), "EngineeringTab");
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, -32000);
    Turn();
    EXPECT_EQ(focus(), "SocialTab");
    EXPECT_TRUE(window->Input().PadHolding());
    Turn();
    EXPECT_EQ(focus(), "SocialTab");
    SDL_Delay(450);
    Turn();
    EXPECT_EQ(focus(), "ScienceTab") << "a held stick repeats";
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, -3000);  // back inside the dead zone
    Turn();
    EXPECT_FALSE(window->Input().PadHolding());

    // The shoulders cycle the tabs; A on the focused one goes back to it.
    Tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    const auto selected = [this](const char* tab) {
        const Engine::TapLookup found =
            Engine::TapRouter::FindTappable(game->GetScene().Root(), std::string("Tabs/") + tab);
        const Engine::SceneObject* mark =
            found ? found.button->Owner().FindChild("Selected") : nullptr;
        return mark != nullptr && mark->IsActiveSelf();
    };
    EXPECT_TRUE(selected("SocialTab"));
    Tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(selected("ScienceTab"));

    // Pulled out: the pad is closed, and the window plays on.
    pad->Unplug();
    Turn();
    EXPECT_EQ(window->Input().PadsOpen(), 0u);
}

}  // namespace
}  // namespace Tarvic::Frontends::Window
