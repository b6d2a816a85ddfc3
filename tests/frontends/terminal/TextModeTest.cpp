// The game in the terminal: in-process on the fake clock with a scripted
// input, the line source over a pipe, and the built tarvic run with a piped
// script or stopped by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <optional>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/GlobalRepository.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TapRouter.h"
#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "engine/TextRenderer.h"
#include "frontends/terminal/LineSource.h"
#include "frontends/terminal/TextMode.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "model/Tech.h"
#include "platform/TimeSpan.h"
#include "platform/backends/AnalyticsBackend.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"
#include "ui/main/MainScene.h"

// POSIX leaves this declaration to the program. The signal test passes it to posix_spawn, so the
// game inherits the test's environment.
extern char** environ;

namespace Tarvic::Frontends::Terminal {
namespace {

using Core::Model::Tech;
using Kind = LineSource::Input::Kind;

// One step of a player's script: a line typed (or one made from the screen as
// printed by then), time passing with nothing typed, a look at the game, or
// a quit signal.
struct Step {
    // The kind decides which field is read: Line takes makeLine if it is set and line otherwise,
    // Idle takes idle, Do takes action, and Stop needs none.
    enum class What { Line, Idle, Do, Stop } what = What::Line;
    std::string line;
    std::function<std::string()> makeLine;
    Platform::TimeSpan idle;
    std::function<void()> action;
};

// This helper and the three after it fill Step by position, so a field added or moved there has to
// be followed here.
Step Type(std::string line) {
    return {Step::What::Line, std::move(line), {}, {}, {}};
}
Step Idle(double seconds) {
    return {Step::What::Idle, {}, {}, Platform::TimeSpan::FromSeconds(seconds), {}};
}
Step Do(std::function<void()> action) {
    return {Step::What::Do, {}, {}, {}, std::move(action)};
}
Step Stop() {
    return {Step::What::Stop, {}, {}, {}, {}};
}

// Plays a script: idle time moves the fake clock by what the game waits for.
class ScriptedInput final : public LineSource {
public:
    // The steps are copied and used up; the clock and the stop flag are only pointed to and must
    // outlive this object.
    ScriptedInput(std::vector<Step> steps, Platform::FakeClock& clock, std::atomic<bool>& stop)
        : steps_(steps.begin(), steps.end()), clock_(&clock), stop_(&stop) {}

    // Works through the script from the front. A Do step runs and the loop goes straight on, so no
    // time passes between it and the step after it; a Line, a Stop or a slice of Idle ends the
    // call. Once the script is used up, each call reports the end of input, which makes the game
    // quit.
    Input Next(std::chrono::nanoseconds wait) override {
        while (!steps_.empty()) {
            Step& step = steps_.front();
            switch (step.what) {
                case Step::What::Line: {
                    // The line is made only now, when the step is reached, because a key can be
                    // looked up only on a screen that has been printed.
                    std::string line = step.makeLine ? step.makeLine() : step.line;
                    steps_.pop_front();
                    return {Kind::Line, std::move(line)};
                }
                case Step::What::Do: {
                    // Copied out first, since pop_front destroys the step together with the
                    // function it holds.
                    const auto action = step.action;
                    steps_.pop_front();
                    action();
                    continue;
                }
                case Step::What::Stop:
                    steps_.pop_front();
                    // Sets the flag the game was given in its options and hands over no line;
                    // whatever follows in the script should then stay unread.
                    stop_->store(true);
                    return {};
                case Step::What::Idle: {
                    // Time moves by no more than the game asked to wait. With a wait of 100 ms, an
                    // idle of 250 ms takes three calls, of 100, 100 and 50 ms, and the step is
                    // removed after the third. A wait of zero moves nothing and keeps the step.
                    const auto span = std::min(Platform::TimeSpan::FromChrono(wait), step.idle);
                    clock_->Advance(span);
                    step.idle = step.idle - span;
                    if (step.idle <= Platform::TimeSpan())
                        steps_.pop_front();
                    return {};
                }
            }
        }
        return {Kind::End, {}};
    }

    // Steps not used up, counting an Idle that is only partly spent; the quit tests use it to show
    // that nothing was read after the quit.
    std::size_t Left() const { return steps_.size(); }

private:
    std::deque<Step> steps_;
    Platform::FakeClock* clock_;
    std::atomic<bool>* stop_;
};

// A line of text that changes every frame.
class FrameCounter final : public Engine::Component {
protected:
    // The label is used without a check, so the object that owns this component must have a
    // TextLabel too.
    void OnFrame() override {
        Owner().GetComponent<Engine::TextLabel>()->SetText("frame " + std::to_string(++frames_));
    }

private:
    int frames_ = 0;
};

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class TextModeTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        Engine::Templates::Reset();
        // Marks the guide as finished so that scripts can use the menu at once; the runs of the
        // built game start without this and have to step through the guide.
        Settings().SetInt("tutorial_finished", 1);
        Settings().Save();
    }
    void TearDown() override {
        // The game is quit before the process state and the templates are reset. Many tests have
        // already quit it by now, so Quit has to bear a second call.
        game.Quit();
        Core::Game::ResetProcessState();
        Engine::Templates::Reset();
        TestEnvironment::TearDown();
    }

    int Play(std::vector<Step> steps) { return Play(game, std::move(steps)); }
    // As on a terminal of that many columns and rows: drawn in place.
    int PlayOnTerminal(int columns, int rows, std::vector<Step> steps) {
        terminal = std::pair{columns, rows};
        return Play(game, std::move(steps));
    }
    // Runs the game in this thread until it quits, which it does at the latest when the script is
    // used up. The output is added to what out already holds, and left keeps the number of unread
    // steps after the input itself is gone.
    int Play(Core::Game& played, std::vector<Step> steps) {
        ScriptedInput input(std::move(steps), Clock(), stop);
        TextMode::Options options;
        options.stop = &stop;
        if (terminal) {
            options.clearScreen = true;
            // Reads the field anew at each call, so a Do step that assigns terminal acts as a
            // resize in the middle of play.
            options.terminalSize = [this] { return *terminal; };
        }
        const int status = TextMode(played, input, out, options).Run();
        left = input.Left();
        return status;
    }

    // The printed screens, each without the prompt and what was typed after it.
    std::vector<std::string> Screens() const {
        // Each screen starts after a separator line and runs to the next separator or, for the
        // last one, to the end of the output.
        std::vector<std::string> screens;
        const std::string separator = std::string(TextMode::Separator) + "\n";
        const std::string text = out.str();
        for (auto at = text.find(separator); at != std::string::npos;) {
            const auto start = at + separator.size();
            const auto next = text.find(separator, start);
            std::string screen = text.substr(start, next - start);
            // Cuts at the last prompt but keeps the line break before it: "A\n> 12" becomes "A\n".
            // With no prompt at all, npos + 1 wraps to 0 and the screen comes out empty.
            screen.erase(screen.rfind("\n> ") + 1);
            screens.push_back(std::move(screen));
            at = next;
        }
        return screens;
    }
    std::string LastScreen() const {
        const auto screens = Screens();
        return screens.empty() ? std::string() : screens.back();
    }

    // The key the last printed screen shows for a button whose text begins so.
    std::string KeyOf(const std::string& text) const {
        // Drawn in place, the screen is the last of what was written for each line.
        const std::string screen = terminal ? out.str() : LastScreen();
        // The text goes into the pattern unescaped, so characters with a meaning in regular
        // expressions keep it. Only numbered buttons match; one printed as [-] has no key to type.
        const std::regex key("\\[([0-9]+)\\] " + text);
        std::string found;
        // Keeps the last match, not the first: drawn in place, the output still holds older
        // versions of the same line, and only the newest key counts.
        for (auto it = std::sregex_iterator(screen.begin(), screen.end(), key);
             it != std::sregex_iterator(); ++it)
            found = (*it)[1].str();
        // A fatal assertion cannot be used in a function that returns a value. The failure is
        // noted and "0", which no button has, is typed, so the script still runs to its end.
        if (found.empty())
            ADD_FAILURE() << "no key for " << text << " on\n" << screen;
        return found.empty() ? std::string("0") : found;
    }
    // Puts off the search for the key until the step is played; when the script is put together,
    // no screen has been printed yet.
    Step Press(const std::string& text) {
        Step step = Type({});
        step.makeLine = [this, text] { return KeyOf(text); };
        return step;
    }

    static Tech::TechStatus Gathering() {
        return Core::GlobalRepository::GameModel->GetTechnologyByLabel(Tech::TechLabel::gathering)
            ->Status();
    }

    void ExpectQuitRan() {
        EXPECT_FALSE(game.IsRunning());
        EXPECT_TRUE(std::filesystem::exists(DataDir() / "game_model.dat"));
        const auto lines = Platform::AnalyticsBackend::ReadEventsFile(DataDir());
        // Fatal, because back() needs at least one line. The level_completed event has to be the
        // last one written.
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(Has(lines.back(), "\"name\":\"level_completed\"")) << lines.back();
    }

    Core::Game game{&Scripts::UI::MainScene::Setup};
    // Empty means plain output, with screens one after another between separators; a size means
    // drawing in place on a terminal of that many columns and rows.
    std::optional<std::pair<int, int>> terminal;
    std::ostringstream out;
    std::atomic<bool> stop{false};
    std::size_t left = 0;
};

TEST_F(TextModeTest, KeysOpenTheTechnologiesAndResearchOnTheRunningClock) {
    const auto start = Clock().Now();
    std::uint64_t framesBefore = 0;
    const int status = Play({
        Press("TECHNOLOGIES"),
        // Answered at once, though the screen before was printed no time ago.
        Do([&] {
            // The script moves the clock only in Idle steps and there has been none, so an equal
            // time shows that the answer did not wait for the next regular print.
            EXPECT_EQ(Clock().Now(), start);
            EXPECT_TRUE(Has(LastScreen(), "RESEARCH")) << LastScreen();
        }),
        Press("RESEARCH"),
        Do([&] {
            EXPECT_EQ(Gathering(), Tech::TechStatus::inProgress);
            framesBefore = game.GetScene().FrameCount();
        }),
        Idle(12),
        Do([&] {
            EXPECT_EQ(Gathering(), Tech::TechStatus::finished);
            // The game ran at its frame rate while nothing was typed.
            EXPECT_NEAR(static_cast<double>(game.GetScene().FrameCount() - framesBefore), 720.0,
                        2.0);
        }),
        Type("q"),
    });
    EXPECT_EQ(status, 0);
    ExpectQuitRan();
}

TEST_F(TextModeTest, AScreenChangingEveryFrameIsPrintedTwiceASecond) {
    // The usual main scene with one more object, whose label gives the printer something new in
    // each frame.
    Core::Game counting([](Engine::Scene& scene, Core::GameScene& objects) {
        Scripts::UI::MainScene::Setup(scene, objects);
        auto& counter = scene.CreateObject("Counter");
        counter.AddComponent<Engine::TextLabel>();
        counter.AddComponent<FrameCounter>();
    });
    std::size_t before = 0;
    std::string first;
    // There is no "q" here: the game ends because the script runs out.
    Play(counting, {
                       Idle(0.1),
                       Do([&] {
                           before = Screens().size();
                           first = LastScreen();
                       }),
                       Idle(10),
                   });
    EXPECT_TRUE(Has(first, "\nframe ")) << first;
    // Two prints a second over 10 seconds make 20, give or take one at the edges. Screens from the
    // first tenth of a second are left out.
    const std::size_t printed = Screens().size() - before;
    EXPECT_GE(printed, 19u);
    EXPECT_LE(printed, 21u);
}

TEST_F(TextModeTest, ProgressIsPrintedAsItMovesAndNeverTwiceTheSame) {
    std::size_t before = 0;
    std::size_t during = 0;
    Play({
        Press("TECHNOLOGIES"),
        Press("RESEARCH"),
        Do([&] { before = Screens().size(); }),
        Idle(8),
        Do([&] { during = Screens().size() - before; }),
        // An empty line prints the screen again, changed or not.
        Type(""),
        Type(""),
    });
    // At least one print a second shows that the bar moves; at two a second, 8 seconds allow 16,
    // and one more at the edge.
    EXPECT_GE(during, 8u);  // the progress does show
    EXPECT_LE(during, 17u);
    const auto screens = Screens();
    // Accounts for every screen: those before the idle time, those during it, and one for each of
    // the two empty lines.
    ASSERT_EQ(screens.size(), before + during + 2);
    // Stops short of the last two screens, which the empty lines ask for and which may repeat the
    // one before.
    for (std::size_t at = 1; at < before + during; ++at)
        EXPECT_NE(screens[at], screens[at - 1]) << "printed again unchanged:\n" << screens[at];
    EXPECT_EQ(screens.back(), screens[screens.size() - 2]);
}

TEST_F(TextModeTest, OnATerminalOnlyTheLinesThatChangedAreWrittenAgainInPlace) {
    std::size_t mark = 0;
    std::string changes;
    PlayOnTerminal(200, 100,
                   {
                       Press("TECHNOLOGIES"),
                       Press("RESEARCH"),
                       Do([&] { mark = out.str().size(); }),
                       Idle(3),
                       Do([&] { changes = out.str().substr(mark); }),
                       Type("q"),
                   });
    // The sequence ending in 2J clears the whole screen, 2K clears one line, and J alone clears
    // from the cursor down. If the first and the last place found are the same, there is no second
    // clearing.
    const std::string text = out.str();
    // Cleared once, at the start; never again.
    EXPECT_EQ(text.find("\x1b[2J"), text.rfind("\x1b[2J"));
    EXPECT_EQ(changes.find("\x1b[2J"), std::string::npos);
    // The research moves: its bar's lines are addressed and rewritten, the
    // title and the menu are not.
    EXPECT_TRUE(Has(changes, "\x1b[2K")) << changes;
    // The bar's own line has to be among the changes, so the test does not pass merely because
    // some other line was rewritten.
    EXPECT_TRUE(Has(changes, "Gathering [")) << changes;
    EXPECT_FALSE(Has(changes, "TECHNOLOGIES\n")) << changes;
    EXPECT_FALSE(Has(changes, "[1] X")) << changes;
    // No separators on a terminal.
    EXPECT_FALSE(Has(text, TextMode::Separator));
}

TEST_F(TextModeTest, AResizedTerminalIsDrawnAgainWhole) {
    std::size_t mark = 0;
    PlayOnTerminal(200, 100,
                   {
                       Press("TECHNOLOGIES"),
                       Press("RESEARCH"),
                       Idle(1),
                       // The terminal reflowed its lines: addressing them
                       // one by one would leave the old pieces standing.
                       Do([&] {
                           mark = out.str().size();
                           terminal = std::pair{50, 100};
                       }),
                       Idle(1),
                       Type("q"),
                   });
    // Looks only at what was written after the resize, as the clearing at the start would
    // otherwise satisfy the check.
    const std::string after = out.str().substr(mark);
    EXPECT_TRUE(Has(after, "\x1b[2J")) << after;
    // Drawn at the new width.
    EXPECT_TRUE(Has(after, "\n  ")) << after;
}

TEST_F(TextModeTest, ATapThatChangesNothingGivesThePromptBack) {
    std::size_t mark = 0;
    std::string after;
    // The half second of idling lets the opened screen settle before the mark is set, so what is
    // written after it belongs to the tap.
    PlayOnTerminal(200, 100,
                   {
                       Press("TECHNOLOGIES"),
                       Idle(0.5),
                       Do([&] { mark = out.str().size(); }),
                       // The first technology is shown already.
                       Press("> Gathering"),
                       Do([&] { after = out.str().substr(mark); }),
                       Type("q"),
                   });
    // The prompt goes under the screen again, and nothing is rewritten.
    EXPECT_TRUE(Has(after, "\x1b[J> ")) << after;
    EXPECT_FALSE(Has(after, "\x1b[2K")) << after;
}

TEST_F(TextModeTest, OnATerminalLongLinesBreakAtWordsUnderTheirStart) {
    // A continued line is indented two more than its start. "  Fire keeps the" has 16 characters
    // and " night" would make 22, so the break comes before "night", and the rest goes on under an
    // indent of 4. The line break at the very end adds no empty line. In the narrow case below, a
    // width of 4 less the indent of 2 leaves two letters a line after "abcd".
    const auto lines =
        TextMode::Wrap("Fire\n  Fire keeps the night and the beasts at bay\n[1] X\n", 20);
    const std::vector<std::string> expected = {"Fire", "  Fire keeps the", "    night and the",
                                               "    beasts at bay", "[1] X"};
    EXPECT_EQ(lines, expected);
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 20u) << line;
    // A word longer than the line is cut; no width, no breaking.
    EXPECT_EQ(TextMode::Wrap("abcdefghij", 4),
              (std::vector<std::string>{"abcd", "  ef", "  gh", "  ij"}));
    EXPECT_EQ(TextMode::Wrap("a b c d e", 0), (std::vector<std::string>{"a b c d e"}));
    // The lock of a locked card is no line of its own above its name.
    PlayOnTerminal(60, 100, {Press("TECHNOLOGIES"), Press("Fire"), Type("q")});
    EXPECT_FALSE(Has(out.str(), "\n(locked)")) << out.str();
}

TEST_F(TextModeTest, AStillScreenIsNotPrintedAgain) {
    // Emptying the stream while the game runs drops the first screens, so anything Screens finds
    // later was printed during the 20 seconds.
    Play({Idle(0.1), Do([&] { out.str(""); }), Idle(20)});
    // The main screen after the first frames: the population does not move
    // in 20 s from one person, so nothing is printed.
    EXPECT_EQ(Screens().size(), 0u) << out.str();
}

TEST_F(TextModeTest, BadInputGetsOneLineOfHelpAndPlayGoesOn) {
    struct Case {
        std::string typed;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {"xyz", "not a key: \"xyz\"; type a number from the screen"},
        {"0", "no button has the key 0"},
        {"999", "no button has the key 999"},
        {"99999999999999999999", "no button has the key 99999999999999999999"},
        {"\x1b[2J", "not a key: \"?[2J\""},
        {"  -3 ", "not a key: \"-3\""},
        {std::string(100000, 'x'), "not a key: \"" + std::string(24, 'x') + "...\""},
        {"h", "keys: a number and Enter taps the button of that key"},
        {"HELP", "keys: a number and Enter taps the button of that key"},
    };
    std::vector<Step> steps;
    for (const Case& each : cases) {
        steps.push_back(Type(each.typed));
        steps.push_back(Do([this, each] {
            const std::string screen = LastScreen();
            EXPECT_TRUE(Has(screen, "\n" + each.notice))
                << "after " << each.typed.substr(0, 30) << ":\n"
                << screen;
            EXPECT_TRUE(game.IsRunning());
        }));
    }
    steps.push_back(Press("TECHNOLOGIES"));
    steps.push_back(Do([this] {
        EXPECT_TRUE(Has(LastScreen(), "RESEARCH"));
        EXPECT_FALSE(Has(LastScreen(), "not a key")) << "a notice outlived the next line";
    }));
    EXPECT_EQ(Play(std::move(steps)), 0);
    EXPECT_FALSE(Has(out.str(), std::string(LineSource::MaxLine + 1, 'x')));
}

TEST_F(TextModeTest, AKeyWhoseButtonHasGoneTapsNothingElse) {
    // Filled in by the first Do and read when the later Line step is reached. Passing it to Type
    // would copy the empty string while the script is being built.
    std::string closeKey;
    Play({
        Press("TECHNOLOGIES"),
        Do([&] {
            // The screen closes without a print in between (as a frame may
            // close a pop-up): the printed keys are stale.
            closeKey = KeyOf("X");
            // A second renderer over the same scene numbers its buttons and closes the screen,
            // while the keys the game last printed stay as they were.
            Engine::TextRenderer renderer;
            renderer.Render(game.GetScene().Root());
            ASSERT_TRUE(renderer.Press(std::stoi(closeKey)));
        }),
        Step{Step::What::Line, {}, [&] { return closeKey; }, {}, {}},
        Do([&] {
            EXPECT_TRUE(Has(LastScreen(), "key " + closeKey + " is gone")) << LastScreen();
            // The key must not be passed on to whichever button would carry that number on the new
            // screen.
            EXPECT_FALSE(Has(LastScreen(), "RESEARCH")) << "another button was tapped";
        }),
    });
}

TEST_F(TextModeTest, TheCommonActionsHaveKeysOfTheirOwn) {
    const auto selectedTab = [this] {
        for (const char* tab : {"ScienceTab", "SocialTab", "EngineeringTab"}) {
            const Engine::TapLookup found =
                Engine::TapRouter::FindTappable(game.GetScene().Root(), std::string("Tabs/") + tab);
            const Engine::SceneObject* mark =
                found ? found.button->Owner().FindChild("Selected") : nullptr;
            if (mark != nullptr && mark->IsActiveSelf())
                return std::string(tab);
        }
        return std::string();
    };
    const int status = Play({
        Type("t"),
        Do([&] { EXPECT_TRUE(Has(LastScreen(), "RESEARCH")) << LastScreen(); }),
        // Space alone: the research of the card shown (the first technology's).
        Type(" "),
        Do([&] { EXPECT_EQ(Gathering(), Tech::TechStatus::inProgress); }),
        Type(">"),
        Do([&] { EXPECT_EQ(selectedTab(), "SocialTab"); }),
        Type("<"),
        Type(","),
        Do([&] { EXPECT_EQ(selectedTab(), "EngineeringTab"); }),
        // No trip is back: a share key taps nothing, and says so.
        Type("p1"),
        Do([&] { EXPECT_TRUE(Has(LastScreen(), "\nkey p1 did nothing here")) << LastScreen(); }),
        Type("h"),
        Do([&] { EXPECT_TRUE(Has(LastScreen(), "< and > the tab before or after")); }),
        Type("q"),
    });
    EXPECT_EQ(status, 0);
}

TEST_F(TextModeTest, WhileAPathIsAskedForAKeysLetterIsAPath) {
    const int status = Play({
        Press("Settings"),
        Press("IMPORT A GAME"),
        Type("t"),
        Do([&] {
            EXPECT_TRUE(Has(LastScreen(), "t cannot be imported")) << LastScreen();
            EXPECT_FALSE(Has(LastScreen(), "RESEARCH")) << "the technologies opened";
        }),
        Type("q"),
    });
    EXPECT_EQ(status, 0);
}

struct QuitCase {
    const char* name;
    std::vector<Step> steps;
    // Steps that must remain unread, idle ones included: in the first case the "1" after the "q"
    // is left, which makes 1.
    std::size_t left;
};

class TextModeQuitTest : public TextModeTest, public ::testing::WithParamInterface<QuitCase> {};

// A research started in the last second before the quit is in the save.
TEST_P(TextModeQuitTest, QuitsThroughTheGamesQuitAndSaves) {
    // The research is started from inside the script, because the game is running by then. It goes
    // through the model and not through keys, so no case depends on the menu.
    std::vector<Step> steps{Do([] {
        Core::GlobalRepository::GameModel->GetTechnologyByLabel(Tech::TechLabel::gathering)
            ->StartResearch();
    })};
    steps.insert(steps.end(), GetParam().steps.begin(), GetParam().steps.end());
    EXPECT_EQ(Play(steps), 0);
    ExpectQuitRan();
    EXPECT_EQ(left, GetParam().left) << "lines after the quit were read";
    const auto saved =
        Core::Model::GameModelStorage::ReadFile(DataDir() / "game_model.dat", nullptr);
    ASSERT_NE(saved, nullptr);
    // No case idles longer than two seconds before its quit, so the research is saved as started
    // but not yet finished.
    EXPECT_EQ(saved->GetTechnologyByLabel(Tech::TechLabel::gathering)->Status(),
              Tech::TechStatus::inProgress);
}

// The names given here become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Ways, TextModeQuitTest,
                         ::testing::Values(QuitCase{"q", {Idle(1), Type("q"), Type("1")}, 1},
                                           QuitCase{"quit", {Type("quit"), Idle(5)}, 1},
                                           QuitCase{"spaced_capital", {Type("  Q "), Idle(5)}, 1},
                                           QuitCase{"end_of_input", {Idle(2)}, 0},
                                           QuitCase{"signal", {Idle(1), Stop(), Type("1")}, 1}),
                         [](const auto& each) { return std::string(each.param.name); });

// The terminal's source, on a pipe.
class FdLineSourceTest : public ::testing::Test {
protected:
    // ends[0] is the end the source reads from, ends[1] the one the test writes to.
    void SetUp() override { ASSERT_EQ(pipe(ends), 0); }
    void TearDown() override {
        for (int& end : ends) {
            // A negative number marks an end that was never opened or is already closed.
            if (end >= 0)
                close(end);
        }
    }
    void Send(const std::string& bytes) {
        // Nobody reads while this writes, so the bytes must fit into the pipe's buffer or the test
        // would block. The largest text sent here is 50,007 bytes.
        ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void CloseWriter() {
        close(ends[1]);
        // Keeps TearDown from closing the number again, when it might already belong to another
        // file.
        ends[1] = -1;
    }
    static LineSource::Input Next(LineSource& source) {
        // Long enough for a byte already written; a test that hangs here fails.
        return source.Next(std::chrono::milliseconds(200));
    }

    int ends[2] = {-1, -1};
};

TEST_F(FdLineSourceTest, HandsOverWholeLinesOnly) {
    FdLineSource source(ends[0]);
    // A wait of zero only looks: with no bytes in the pipe it returns at once.
    EXPECT_EQ(source.Next(std::chrono::nanoseconds(0)).kind, Kind::Nothing);
    // One write holds a whole line and the start of another. The carriage return is dropped with
    // the line break, and "ab" has to be held back.
    Send("12\r\nab");
    auto input = Next(source);
    EXPECT_EQ(input.kind, Kind::Line);
    EXPECT_EQ(input.line, "12");
    EXPECT_EQ(source.Next(std::chrono::nanoseconds(0)).kind, Kind::Nothing);
    // Completes the held "ab" to "abc" and adds an empty line, which has to arrive as a Line and
    // not as Nothing, since an empty line has a meaning in the game.
    Send("c\n\n");
    EXPECT_EQ(Next(source).line, "abc");
    input = Next(source);
    EXPECT_EQ(input.kind, Kind::Line);
    EXPECT_EQ(input.line, "");
}

TEST_F(FdLineSourceTest, CutsAHugeLineAndEndsWithTheLastLine) {
    FdLineSource source(ends[0]);
    // The final "last" has no line break; only the closing of the writer tells the source that it
    // is complete.
    Send(std::string(50000, 'x') + "\n7\nlast");
    CloseWriter();
    std::vector<std::string> lines;
    // Limited to 100 turns, so a source that never reports the end fails the comparison below
    // instead of looping for ever.
    for (int turn = 0; turn < 100; ++turn) {
        const auto input = Next(source);
        if (input.kind == Kind::End)
            break;
        if (input.kind == Kind::Line)
            lines.push_back(input.line);
    }
    // What exceeds MaxLine is thrown away up to the line break and does not turn up as further
    // lines.
    EXPECT_EQ(lines,
              (std::vector<std::string>{std::string(LineSource::MaxLine, 'x'), "7", "last"}));
    // The end is lasting: asking again gives it again.
    EXPECT_EQ(Next(source).kind, Kind::End);
}

// On a terminal the source reads key by key: the keys that act at once come
// as keys on an empty line, and as letters of a line once one is begun.
TEST(FdLineSourceOnATerminalTest, KeysOnAnEmptyLineActAtOnceAndNumbersWaitForEnter) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    {
        FdLineSource source(terminal, terminal);
        source.ActAtOnce("tb ");
        const auto send = [master](const std::string& bytes) {
            ASSERT_EQ(write(master, bytes.data(), bytes.size()),
                      static_cast<ssize_t>(bytes.size()));
        };
        const auto next = [&source] { return source.Next(std::chrono::milliseconds(500)); };
        // The next key, past the empty turns that rubbed-out or skipped bytes leave.
        const auto nextKey = [&next] {
            auto input = next();
            while (input.kind == Kind::Nothing)
                input = next();
            return input;
        };
        send("t");
        auto input = next();
        EXPECT_EQ(input.kind, Kind::Key);
        EXPECT_EQ(input.line, "t");
        EXPECT_EQ(source.Typed(), "");
        send("12");
        send("b\r");
        input = next();
        EXPECT_EQ(input.kind, Kind::Line);
        EXPECT_EQ(input.line, "12b") << "a key inside a line is a letter of it";
        send(" ");
        input = next();
        EXPECT_EQ(input.kind, Kind::Key);
        EXPECT_EQ(input.line, " ");
        send("x\x7f");  // typed and rubbed out: the line is empty again
        send("b");
        input = nextKey();
        EXPECT_EQ(input.kind, Kind::Key);
        EXPECT_EQ(input.line, "b");
        // The Escape key alone, out of habit from the window, then a key: the
        // key acts; an arrow's whole sequence is still skipped.
        send("\x1b");
        EXPECT_EQ(next().kind, Kind::Nothing);
        send("t");
        input = next();
        EXPECT_EQ(input.kind, Kind::Key);
        EXPECT_EQ(input.line, "t");
        send("\x1b[A");
        send("b");
        input = nextKey();
        EXPECT_EQ(input.kind, Kind::Key);
        EXPECT_EQ(input.line, "b");
        EXPECT_EQ(source.Typed(), "");
    }
    close(terminal);
    close(master);
}

// The built game, in the terminal mode, as a player's shell runs it.
class TarvicRunTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
#ifndef TARVIC_GAME_PATH
        // Returns from SetUp and keeps the test body from running.
        GTEST_SKIP() << "tarvic is not built";
#endif
        // The game gets a directory of its own, apart from the scripts and scratch files that the
        // tests put beside it.
        gameDir = DataDir() / "game";
    }

    std::vector<std::string> Arguments() const {
        // The program comes first and its arguments after it; callers split the list at that
        // point, and the signal test uses it whole as argv.
        return {Testing::GamePath(), "--text", "--data-dir", gameDir.string()};
    }

    // The game in the terminal on what a player types, a line each.
    Testing::ProgramRun Play(const std::string& typed) {
        const auto script = DataDir() / "script.txt";
        std::ofstream(script) << typed;
        const auto arguments = Arguments();
        return Testing::RunProgram(
            arguments.front(), {arguments.begin() + 1, arguments.end()},
            Testing::ProgramOptions(DataDir() / "scratch").ReadingFrom(script).MergingErrors());
    }

    void ExpectSavedAndReported() {
        EXPECT_TRUE(std::filesystem::exists(gameDir / "game_model.dat"));
        const auto lines = Platform::AnalyticsBackend::ReadEventsFile(gameDir);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(Has(lines.back(), "\"name\":\"level_completed\"")) << lines.back();
    }

    std::filesystem::path gameDir;
};

TEST_F(TarvicRunTest, PlaysAPipedScript) {
    // Through the four steps of the guide, then the technologies (under the
    // next goal, the gear and the chronicle).
    const Testing::ProgramRun run = Play("1\n1\n1\n1\n4\n\nnonsense\nq\n");
    const std::string printed = run.Text();
    ASSERT_NE(run.status, -1) << printed;
    EXPECT_EQ(run.status, 0) << printed;
    EXPECT_TRUE(Has(printed, "[-] TECHNOLOGIES")) << "the guide covers the menu:\n" << printed;
    EXPECT_TRUE(Has(printed, "RESEARCH")) << printed;
    EXPECT_TRUE(Has(printed, "not a key: \"nonsense\"")) << printed;
    ExpectSavedAndReported();
}

TEST_F(TarvicRunTest, ANewTribeIsANumberedButtonOfTheSettingsAndAsksFirst) {
    // The guide, the settings' key, the new tribe (after Export, Import, the
    // warnings and the language: the text size and motion change nothing in
    // the terminal, which leaves them out), then the answer.
    const Testing::ProgramRun run = Play("1\n1\n1\n1\ns\n5\n1\n\nq\n");
    const std::string printed = run.Text();
    ASSERT_EQ(run.status, 0) << printed;
    const auto asked = printed.find("Start a New Tribe?");
    ASSERT_NE(asked, std::string::npos) << printed;
    // The settings as listed: the new tribe numbered after the language.
    const auto settings = printed.rfind("[1] EXPORT THE GAME", asked);
    ASSERT_NE(settings, std::string::npos) << printed;
    const std::string list = printed.substr(settings, printed.find("> 5", settings) - settings);
    EXPECT_TRUE(Has(list, "[4] Language: English\n[5] START A NEW TRIBE\n[6] CLOSE")) << list;
    for (const char* left : {"Text size", "Reduce motion", "Keys and gamepad"})
        EXPECT_FALSE(Has(list, left)) << list;
    EXPECT_NE(printed.find("kept as a file in " + gameDir.string(), asked), std::string::npos)
        << printed;
    // The new world's guide, as at a first start.
    EXPECT_NE(printed.find("Seek Knowledge", asked), std::string::npos) << printed;
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(gameDir))
        kept = kept || entry.path().filename().string().rfind("before-new-tribe-", 0) == 0;
    EXPECT_TRUE(kept);
}

TEST_F(TarvicRunTest, ImportsAGameWhosePathIsTypedInTheSettings) {
    // A game elsewhere, carried here as an export file.
    const auto other = DataDir() / "other";
    const auto file = DataDir() / "carried.tarvic";
    const auto scratch = DataDir() / "scratch";
    const auto script = DataDir() / "script.txt";
    std::ofstream(script) << "do research gathering\nwait 20s\n";
    const auto played = Testing::RunProgram(
        Testing::CliPath(), {"--data-dir", other.string(), "--script", script.string()},
        Testing::ProgramOptions(scratch));
    ASSERT_EQ(played.status, 0) << played.Text();
    const auto exported = Testing::RunProgram(
        Testing::SaveToolPath(), {"--data-dir", other.string(), "export", file.string()},
        Testing::ProgramOptions(scratch));
    ASSERT_EQ(exported.status, 0) << exported.errors;

    // The guide, the gear (key 2, under the next goal), Import, the path as a
    // terminal pastes a dropped file, then the confirmation (after Export,
    // Import, the warnings' switch, the language and the new tribe).
    const Testing::ProgramRun run = Play("1\n1\n1\n1\n2\n2\n'" + DataDir().string() +
                                         "/nowhere.tarvic'\n'" + file.string() + "'\n6\n\nq\n");
    const std::string printed = run.Text();
    ASSERT_EQ(run.status, 0) << printed;
    EXPECT_TRUE(Has(printed, "Type the path of an export file and press Enter.")) << printed;
    EXPECT_TRUE(Has(printed, "nowhere.tarvic cannot be imported")) << printed;
    EXPECT_TRUE(Has(printed, "carried.tarvic holds a tribe of 1")) << printed;
    EXPECT_TRUE(Has(printed, "The imported tribe is yours.")) << printed;
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(gameDir))
        kept = kept || entry.path().filename().string().rfind("before-import-", 0) == 0;
    EXPECT_TRUE(kept);
    // The game here is now the one that researched gathering.
    const auto checked = Testing::RunProgram(Testing::SaveToolPath(),
                                             {"dump", (gameDir / "game_model.dat").string()},
                                             Testing::ProgramOptions(scratch));
    EXPECT_TRUE(Has(checked.Text(), "generatedResearchPoints")) << checked.errors;
}

class TarvicSignalTest : public TarvicRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(TarvicSignalTest, QuitsCleanlyWhileWaitingForInput) {
    int input[2];
    int output[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added: the pipe ends are first copied onto standard
    // input and output, and only then are the original numbers closed.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    for (int fd : {input[0], input[1], output[0], output[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    // posix_spawn wants pointers to writable characters, ended by a null pointer; they point into
    // these strings, which must stay unchanged until the call.
    std::vector<std::string> arguments = Arguments();
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Taken before the start, so that a moment credited by the game can be told from one that lies
    // earlier.
    const Platform::DateTime beforeStart = Platform::SystemClock().Now().ToUniversalTime();
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, Testing::GamePath(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The test gives up the game's ends. If it kept output[1], reading would never meet the end of
    // the stream, even after the game had gone.
    close(input[0]);
    close(output[1]);
    ASSERT_EQ(spawned, 0);

    // The signal comes once the first screen waits for input; the input
    // stays open, so only the signal can end the game.
    std::string printed;
    // Adds what is ready to printed. It returns false on a timeout, at the end of the stream or on
    // an error, so both loops below end even if the game hangs silently.
    const auto readSome = [&](int timeoutMs) {
        pollfd ready{output[0], POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0)
            return false;
        char bytes[4096];
        const ssize_t count = read(output[0], bytes, sizeof bytes);
        if (count <= 0)
            return false;
        printed.append(bytes, static_cast<std::size_t>(count));
        return true;
    };
    while (!Has(printed, "\n> ") && readSome(60'000)) {
    }
    // Not fatal on purpose: the game still has to be signalled and waited for, even when no prompt
    // came.
    EXPECT_TRUE(Has(printed, "\n> ")) << printed;
    kill(pid, GetParam());
    // Goes on reading so that the game cannot block on a full pipe while it quits; its exit closes
    // the last writing end and stops the loop.
    while (readSome(60'000)) {
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Closed only after the game has gone, because closing it earlier would give the game an end
    // of input, another way to quit.
    close(input[1]);
    close(output[0]);
    // By default each of these signals kills the process, so a normal exit shows that the game
    // caught it and went through its own quit.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectSavedAndReported();
    // Saved at the quit: the first periodic save is five seconds away, and
    // the start's saves come before any moment was credited.
    const auto saved = Core::Model::GameModelStorage::ReadFile(gameDir / "game_model.dat", nullptr);
    ASSERT_NE(saved, nullptr);
    // The elapsed time is negative if the saved tick is older than the start; zero or more means
    // that the save holds time from this run.
    EXPECT_GE(Platform::ElapsedBetween(beforeStart, saved->PointsProcessorLastTick()),
              Platform::TimeSpan());
}

INSTANTIATE_TEST_SUITE_P(Signals, TarvicSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& each) {
                             // Signal numbers differ between systems, so the tests are named after
                             // what the signals mean.
                             return std::string(each.param == SIGINT    ? "interrupt"
                                                : each.param == SIGTERM ? "terminate"
                                                                        : "hangup");
                         });

}  // namespace
}  // namespace Tarvic::Frontends::Terminal
