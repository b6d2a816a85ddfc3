// The window on SDL's offscreen driver: it opens without a display, draws the
// game's scene only when it changed, turns queued events into taps, and its
// closing is the game's quit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Game.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/TextLabel.h"
#include "platform/sdl/InputController.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/WindowApp.h"
#include "tests/sdl/SdlFixture.h"

namespace Tarvic::Platform::Sdl {
namespace {

using ::testing::ElementsAre;

// Go sits in the centre, clear of the title's strip along the top, so a click can hit either one
// alone. It is also the only button, which makes it the only place for Tab to go.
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

// AddComponent makes the probe without arguments, so the probe reaches the fixture's log through
// this pointer. It is set from SetUp to TearDown and null otherwise.
std::vector<std::string>* quitLog = nullptr;

// Writes down the app's quit, as the end-of-play report would run.
class QuitProbe : public Engine::Component {
protected:
    void OnQuit() override {
        if (quitLog != nullptr)
            quitLog->push_back("quit");
    }
};

class WindowAppTest : public Testing::SdlFixture {
protected:
    void SetUp() override {
        SdlFixture::SetUp();
        runtime.reset();  // the app brings up its own, with video
        quitLog = &log;
        Engine::Templates::Define("views", ViewsJson);
        // The callback builds the scene, so views stays null until the game has run it. Tests use
        // views only after Begin.
        game = std::make_unique<Core::Game>([this](Engine::Scene& gameScene, Core::GameScene&) {
            views = Engine::Templates::Instantiate("views", gameScene.Root());
            views->AddComponent<QuitProbe>();
            views->FindChild("Go")->GetComponent<Engine::Button>()->SetOnTap(
                [this] { log.push_back("go"); });
        });
    }
    // The app goes first because it was handed the game by reference. quitLog is cleared only
    // after both are gone, so a quit raised while they are destroyed still finds a live log.
    void TearDown() override {
        app.reset();
        game.reset();
        Core::Game::ResetProcessState();
        quitLog = nullptr;
        SdlFixture::TearDown();
    }

    // The options are taken by value, so hiding the window leaves the caller's copy alone. The
    // returned reference is owned by app and lasts until TearDown or another Open.
    WindowApp& Open(WindowApp::Options options = {}) {
        options.window.hidden = true;
        app = std::make_unique<WindowApp>(options);
        return *app;
    }

    // SDL copies the event into its queue, so a local one is enough. A failed ASSERT leaves only
    // this helper, not the test that called it.
    static void Push(SDL_Event event) {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    static void PushClick(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        Push(event);
        // Only the type changes, so the release has the same button and position as the press.
        event.type = SDL_MOUSEBUTTONUP;
        Push(event);
    }

    std::vector<std::string> log;
    std::unique_ptr<Core::Game> game;
    std::unique_ptr<WindowApp> app;
    Engine::SceneObject* views = nullptr;
};

TEST_F(WindowAppTest, OpensAPortraitWindowNamedTarvicWithoutADisplay) {
    WindowApp& window = Open();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    EXPECT_STREQ(SDL_GetWindowTitle(window.GetWindow().Handle()), "Tarvic");
    EXPECT_EQ(window.GetWindow().Size(), (std::pair<int, int>{540, 960}));
    const Uint32 flags = SDL_GetWindowFlags(window.GetWindow().Handle());
    EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_NE(flags & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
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
    // One step before the loop and 60 inside it make at least 61 frames, against a single draw.
    EXPECT_GT(game->GetScene().FrameCount(), 60u) << "the game's frames still run";

    views->FindChild("Title")->GetComponent<Engine::TextLabel>()->SetText("Year 2");
    window.StepFrame();
    EXPECT_TRUE(window.DrawIfChanged());
    // A draw uses up the change, so asking again without a new one draws nothing.
    EXPECT_FALSE(window.DrawIfChanged());

    SDL_SetWindowSize(window.GetWindow().Handle(), 600, 900);
    ASSERT_TRUE(window.HandleEvents());
    // No frame was stepped since the last draw, so the resize event alone must cause this one.
    EXPECT_TRUE(window.DrawIfChanged()) << "a resize redraws";
    // The first frame, the new title and the resize make three.
    EXPECT_EQ(window.Renderer().Draws(), 3u);
}

TEST_F(WindowAppTest, ClicksAndKeysFromTheEventQueueTapTheScene) {
    WindowApp& window = Open();
    window.Begin(*game);
    window.StepFrame();
    window.DrawIfChanged();
    PushClick(270, 480);  // the centre of the window: "Go"
    PushClick(20, 20);    // the title: nothing
    ASSERT_TRUE(window.HandleEvents());
    EXPECT_THAT(log, ElementsAre("go"));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_TAB;
    Push(key);
    key.type = SDL_KEYUP;
    Push(key);
    ASSERT_TRUE(window.HandleEvents());
    // An ASSERT, since the next line dereferences the focus.
    ASSERT_NE(window.Input().Focus(), nullptr);
    EXPECT_EQ(window.Input().Focus()->Owner().Name(), "Go");
    EXPECT_TRUE(window.DrawIfChanged()) << "the focus ring is drawn";
    // Return acts on the focused button, so this press and release tap Go without a pointer
    // position.
    key.key.keysym.sym = SDLK_RETURN;
    key.type = SDL_KEYDOWN;
    Push(key);
    key.type = SDL_KEYUP;
    Push(key);
    ASSERT_TRUE(window.HandleEvents());
    // One "go" came from the click and one from the key.
    EXPECT_THAT(log, ElementsAre("go", "go"));
}

TEST_F(WindowAppTest, ClosingTheWindowIsTheGamesQuit) {
    WindowApp& window = Open();
    window.Begin(*game);
    window.StepFrame();
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // A window event names its window by id, so the close is addressed to the app's own window.
    close.window.windowID = SDL_GetWindowID(window.GetWindow().Handle());
    Push(close);
    // False tells the caller to stop stepping; the test then calls End itself, as its own loop
    // would have to.
    EXPECT_FALSE(window.HandleEvents());
    window.End();
    EXPECT_THAT(log, ElementsAre("quit"));
    EXPECT_FALSE(game->IsRunning());
    window.End();  // once only
    EXPECT_THAT(log, ElementsAre("quit"));
}

TEST_F(WindowAppTest, TheWholeRunEndsWhenTheWindowCloses) {
    WindowApp& window = Open();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The event is queued after Open, because the fixture dropped its own SDL runtime and the app
    // brings up the one that holds the queue. Run then finds the quit waiting and returns instead
    // of looping on.
    Push(quit);
    EXPECT_EQ(window.Run(*game), 0);
    EXPECT_THAT(log, ElementsAre("quit"));
}

TEST_F(WindowAppTest, AScreenshotRunStepsItsFramesWritesThePictureAndQuits) {
    WindowApp::Options options;
    options.screenshot = DataDir() / "shot.png";
    // The frame count ends this run: no quit event is pushed, yet the quit must still be logged
    // once.
    options.frames = 3;
    // Half the default 540 by 960 each way, so the picture's size shows that the options were
    // followed.
    options.window.width = 270;
    options.window.height = 480;
    WindowApp& window = Open(options);
    EXPECT_EQ(window.Run(*game), 0);
    EXPECT_THAT(log, ElementsAre("quit"));

    std::string error;
    SDL_Surface* shot = PictureCache::LoadSurface(*options.screenshot, 0, 0, error);
    ASSERT_NE(shot, nullptr) << error;
    EXPECT_EQ(shot->w, 270);
    EXPECT_EQ(shot->h, 480);
    // The loaded surface belongs to the test, which must free it.
    SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace Tarvic::Platform::Sdl
