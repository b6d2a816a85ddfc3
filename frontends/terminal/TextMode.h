#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/TextRenderer.h"
#include "platform/DateTime.h"
#include "platform/TimeSpan.h"

namespace Tarvic::Core {
class Game;
}

namespace Tarvic::Engine {
class Button;
class SceneObject;
}  // namespace Tarvic::Engine

namespace Tarvic::Frontends::Shared {
class TapInput;
}

namespace Tarvic::Frontends::Terminal {

class LineSource;

// The game in the terminal. The frame loop runs at the scene's frame rate on
// the platform clock while the player reads and types; the screen is printed
// again when its text changes (at most every `redrawEvery`, at once when it
// answers a line). A number taps the button of that key on the screen last
// printed, an empty line prints the screen again, "h" lists the keys, "q" or
// the end of input quits through the game's own quit. The common actions have
// keys of their own, as in the window (through the same shared input): t, b,
// a, c, s the three screens, the chronicle and the settings, < and > the tabs,
// Space the start of the selected record, p1 to p3 a share of a trip. Typed
// on an empty line of a terminal, all but p1 to p3 act at once; anywhere they
// also come as a line.
//
// On a terminal the screen is drawn in place: the first time from the top of
// a cleared terminal, then only the lines that changed, by cursor address,
// so that what scrolled by before the game stays in the scrollback. Lines
// longer than the terminal is wide are broken at words. Without a terminal
// (a pipe, a file) each changed screen is printed after a separator.
class TextMode {
public:
    struct Options {
        // A terminal: draw in place; else each screen after a separator line.
        bool clearScreen = false;
        // The terminal's columns and rows now (0 where unknown: no breaking
        // of lines, no limit on the height).
        std::function<std::pair<int, int>()> terminalSize;
        Platform::TimeSpan redrawEvery = Platform::TimeSpan::FromMilliseconds(500);
        // Quits at the next turn of the loop once set (by a signal handler).
        const std::atomic<bool>* stop = nullptr;
    };

    TextMode(Core::Game& game, LineSource& input, std::ostream& out, Options options);
    ~TextMode();
    TextMode(const TextMode&) = delete;
    TextMode& operator=(const TextMode&) = delete;

    // Launches the game, plays until a quit, quits the game; the exit status.
    int Run();

    // tarvic's hook. With std::cin the terminal's input is read as it comes
    // and SIGINT, SIGTERM and SIGHUP quit; any other stream is a script read
    // line by line.
    static int Run(Core::Game& game, std::istream& in, std::ostream& out);

    // The screen's lines as a terminal that many columns wide shows them:
    // longer ones broken at words, the rest of a line indented under its start.
    static std::vector<std::string> Wrap(const std::string& screen, int columns);

    // Goes before each screen when the terminal is not cleared.
    static constexpr const char* Separator = "----------------------------------------";
    // The help, in the language of the game (its key is terminal_help).
    static std::string HelpText();

private:
    enum class Draw { IfDue, IfChanged, Always };

    // What the answer to the line needs shown, after the frame that follows it.
    Draw Handle(std::string line);
    Draw Tap(const std::string& typed);
    // A common action by its key ("t", "<", " ", "p1"); nullopt when it is none.
    std::optional<Draw> Command(const std::string& command);
    void Show(Draw draw);
    // Draws the screen on the terminal in place.
    void Paint(const std::string& screen);
    // The scene root after a layout pass.
    Engine::SceneObject& LaidOutRoot();
    bool Stopped() const;

    struct ShownKey {
        Engine::Button* button;
        std::string name;
    };

    Core::Game* game_;
    std::unique_ptr<Shared::TapInput> taps_;
    LineSource* input_;
    std::ostream* out_;
    Options options_;
    Engine::TextRenderer renderer_;
    std::string shown_;
    // What the terminal shows, line by line, when drawn in place.
    std::vector<std::string> painted_;
    bool paintedOnce_ = false;
    // The columns and rows the terminal had for that drawing.
    std::pair<int, int> paintedSize_{};
    std::vector<ShownKey> shownKeys_;
    std::string notice_;
    std::optional<Platform::DateTime> lastLook_;
    std::optional<std::uint64_t> lookedAtRevision_;
    bool atPrompt_ = false;
    bool quit_ = false;
};

}  // namespace Tarvic::Frontends::Terminal
