#include "frontends/terminal/TextMode.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>

#include "core/FrontEnd.h"
#include "core/Game.h"
#include "engine/Button.h"
#include "engine/FrameLoop.h"
#include "engine/LayoutEngine.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "frontends/shared/FrontEndConfig.h"
#include "frontends/shared/TapInput.h"
#include "frontends/terminal/LineSource.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "services/LocalizationManager.h"

namespace Tarvic::Frontends::Terminal {

namespace {

// A text of the terminal's own, in the game's language, "{name}" filled in.
std::string Words(const std::string& key, const std::map<std::string, std::string>& values = {}) {
    const auto* texts = Memdra::Localization::LocalizationManager::instance;
    return Memdra::Localization::LocalizationManager::Fill(
        texts != nullptr ? texts->GetLocalizedValue(key, true) : key, values);
}

// The terminal has no file picker: the prompt asks for the path.
class TypedPaths : public Core::FrontEnd {
public:
    std::string ImportPromptKey() const override { return "settings_import_type"; }
};

constexpr const char* ClearScreen = "\x1b[H\x1b[2J";
constexpr std::size_t QuotedLength = 24;

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

// What the player typed, safe to print: no control characters (an escape
// sequence would act on the terminal), cut short on a character boundary.
std::string Printable(std::string_view text, std::size_t length) {
    std::string out;
    std::size_t cut = std::min(length, text.size());
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    for (char c : text.substr(0, cut)) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7f ? '?' : c;
    }
    if (cut < text.size())
        out += "...";
    return out;
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A path as a terminal hands it over: a dropped file comes quoted, and "~/"
// is the home folder as in a shell.
std::filesystem::path TypedPath(std::string_view typed) {
    std::string path(typed);
    if (path.size() >= 2 && (path.front() == '\'' || path.front() == '"') &&
        path.back() == path.front())
        path = path.substr(1, path.size() - 2);
    if (path.rfind("file://", 0) == 0)
        path = path.substr(7);
    if (path.rfind("~/", 0) == 0) {
        if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
            path = std::string(home) + path.substr(1);
    }
    return path;
}

// Set by SIGINT, SIGTERM and SIGHUP; the loop quits the game at its next turn.
std::atomic<bool> quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void RequestQuit(int) {
    quitRequested.store(true);
}

// The quit signals for as long as the terminal game runs, and a closed output
// that fails the stream instead of ending the process before its quit.
class QuitSignals {
public:
    QuitSignals() {
        quitRequested.store(false);
        struct sigaction action {};
        action.sa_handler = &RequestQuit;
        sigemptyset(&action.sa_mask);
        for (std::size_t at = 0; at < Quitting.size(); ++at)
            sigaction(Quitting[at], &action, &saved_[at]);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &savedPipe_);
    }
    ~QuitSignals() {
        for (std::size_t at = 0; at < Quitting.size(); ++at)
            sigaction(Quitting[at], &saved_[at], nullptr);
        sigaction(SIGPIPE, &savedPipe_, nullptr);
    }
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    static constexpr std::array<int, 3> Quitting{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> saved_{};
    struct sigaction savedPipe_ {};
};

}  // namespace

// What the common actions' keys do: a shortcut of the window's (its key),
// or the tabs and the start, which have no shortcut.
struct CommonAction {
    const char* command;
    const char* shortcut;
    int tabStep;
};
constexpr CommonAction CommonActions[] = {
    {"t", "T", 0},  {"b", "B", 0},  {"a", "A", 0},  {"c", "C", 0}, {"s", "S", 0},
    {"<", "", -1},  {",", "", -1},  {">", "", 1},   {".", "", 1},  {" ", "", 0},
    {"p1", "1", 0}, {"p2", "2", 0}, {"p3", "3", 0},
};
// Those that act at once on an empty line (p1 to p3 take a digit after).
constexpr const char* AtOnceKeys = "tbacs<>,. h";

TextMode::TextMode(Core::Game& game, LineSource& input, std::ostream& out, Options options)
    : game_(&game), input_(&input), out_(&out), options_(options) {}

TextMode::~TextMode() = default;

int TextMode::Run(Core::Game& game, std::istream& in, std::ostream& out) {
    if (&in != &std::cin) {
        StreamLineSource script(in);
        return TextMode(game, script, out, Options{}).Run();
    }
    const bool terminalOut = &out == &std::cout && isatty(STDOUT_FILENO) == 1;
    const bool terminalIn = isatty(STDIN_FILENO) == 1;
    QuitSignals signals;
    FdLineSource input(STDIN_FILENO, terminalIn && terminalOut ? STDOUT_FILENO : -1);
    Options options;
    options.clearScreen = terminalOut;
    options.stop = &quitRequested;
    options.terminalSize = [] {
        winsize size{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
            return std::pair<int, int>{0, 0};
        return std::pair<int, int>{size.ws_col, size.ws_row};
    };
    return TextMode(game, input, out, options).Run();
}

bool TextMode::Stopped() const {
    return options_.stop != nullptr && options_.stop->load();
}

int TextMode::Run() {
    // An import here takes a typed path.
    Core::FrontEnd::Install(std::make_shared<TypedPaths>());
    struct Uninstall {
        ~Uninstall() { Core::FrontEnd::Install(nullptr); }
    } uninstall;
    game_->Launch();
    taps_ = std::make_unique<Shared::TapInput>(game_->GetScene(), Shared::FrontEndConfig::Load());
    Engine::FrameLoop loop(game_->GetScene());
    Platform::DateTime frameStart = Platform::Now();
    loop.RunFrame();
    notice_ = HelpText();
    Show(Draw::Always);
    while (!quit_ && !Stopped() && *out_) {
        const auto interval = Platform::TimeSpan::FromChrono(loop.FrameInterval());
        // A clock set back counts as a frame due.
        const Platform::TimeSpan elapsed = Platform::ElapsedBetween(frameStart, Platform::Now());
        const Platform::TimeSpan wait =
            std::clamp(interval - elapsed, Platform::TimeSpan(), interval);
        // While a path is asked for, every key types it ("backup.tarvic").
        input_->ActAtOnce(Core::FrontEnd::WantsFile() ? "" : AtOnceKeys);
        const LineSource::Input input = input_->Next(wait.ToChrono());
        if (input.kind == LineSource::Input::Kind::End)
            break;
        const bool answering = input.kind == LineSource::Input::Kind::Line ||
                               input.kind == LineSource::Input::Kind::Key;
        // A key that acts at once is handled as the line of that key.
        const Draw draw = answering ? Handle(input.line) : Draw::IfDue;
        if (quit_ || Stopped())
            break;
        const Platform::DateTime now = Platform::Now();
        const Platform::TimeSpan since = Platform::ElapsedBetween(frameStart, now);
        // An answer gets its frame at once, so that it shows what the tap did.
        if (answering || since >= interval || since < Platform::TimeSpan()) {
            frameStart = now;
            loop.RunFrame();
        }
        Show(draw);
    }
    if (atPrompt_)
        *out_ << '\n' << std::flush;
    game_->Quit();
    return 0;
}

TextMode::Draw TextMode::Handle(std::string line) {
    if (line.size() > LineSource::MaxLine)
        line.resize(LineSource::MaxLine);
    if (!input_->Echoes() && !options_.clearScreen && atPrompt_) {
        // A transcript reads better with the command after its prompt.
        *out_ << Printable(line, LineSource::MaxLine) << '\n';
        atPrompt_ = false;
    }
    notice_.clear();
    const std::string_view typed = Trimmed(line);
    const std::string command = Lower(typed);
    // Space, alone on its line: the start of the selected record.
    if (command.empty() && !line.empty() && line.find_first_not_of(' ') == std::string::npos)
        return *Command(" ");
    if (command.empty())
        return Draw::Always;
    if (command == "q" || command == "quit") {
        quit_ = true;
        return Draw::IfDue;
    }
    if (command == "h" || command == "help" || command == "?") {
        notice_ = HelpText();
        return Draw::Always;
    }
    if (AllDigits(typed))
        return Tap(std::string(typed));
    if (Core::FrontEnd::WantsFile()) {
        // The settings pop-up asked for the path of a file to import: a
        // file named "t" is a path then, not a key.
        Core::FrontEnd::OfferFile(TypedPath(typed));
        return Draw::Always;
    }
    if (const std::optional<Draw> draw = Command(command))
        return *draw;
    notice_ = Words("terminal_not_a_key", {{"typed", Printable(typed, QuotedLength)}});
    return Draw::Always;
}

std::optional<TextMode::Draw> TextMode::Command(const std::string& command) {
    const auto* action =
        std::find_if(std::begin(CommonActions), std::end(CommonActions),
                     [&command](const CommonAction& each) { return command == each.command; });
    if (action == std::end(CommonActions) || taps_ == nullptr)
        return std::nullopt;
    // The rectangles tell what a pop-up covers, as for a number.
    LaidOutRoot();
    bool acted = false;
    if (*action->shortcut != '\0')
        acted = taps_->Shortcut(action->shortcut);
    else if (action->tabStep != 0)
        acted = taps_->CycleTabs(action->tabStep);
    else
        acted = taps_->StartSelected(false);
    if (!acted) {
        notice_ = Words("terminal_command_did_nothing",
                        {{"key", command == " " ? Words("keys_space") : command}});
        return Draw::Always;
    }
    return Draw::IfChanged;
}

std::string TextMode::HelpText() {
    return Words("terminal_help");
}

TextMode::Draw TextMode::Tap(const std::string& typed) {
    const int key = Platform::NumberText::Parse<int>(typed).value_or(0);
    if (key < 1 || static_cast<std::size_t>(key) > shownKeys_.size()) {
        notice_ = Words("terminal_no_such_key", {{"key", Printable(typed, QuotedLength)}});
        return Draw::Always;
    }
    // The key means the button the player saw; frames since may have taken
    // it away, and only a button still on the screen is touched.
    const ShownKey& wanted = shownKeys_[static_cast<std::size_t>(key - 1)];
    renderer_.Render(LaidOutRoot());
    const auto& keys = renderer_.Keys();
    const auto found = std::find_if(keys.begin(), keys.end(), [&wanted](const auto& now) {
        return now.button == wanted.button && now.button->Owner().Name() == wanted.name;
    });
    if (found == keys.end()) {
        notice_ = Words("terminal_key_gone", {{"key", typed}});
        return Draw::Always;
    }
    if (!found->button->Tap()) {
        notice_ = Words("terminal_key_did_nothing", {{"key", typed}});
        return Draw::Always;
    }
    return Draw::IfChanged;
}

Engine::SceneObject& TextMode::LaidOutRoot() {
    // Rectangles tell which buttons a pop-up or the guide covers.
    Engine::SceneObject& root = game_->GetScene().Root();
    Engine::LayoutEngine::ComputeAtReferenceSize(root);
    return root;
}

void TextMode::Show(Draw draw) {
    Engine::Scene& scene = game_->GetScene();
    const Platform::DateTime now = Platform::Now();
    if (draw == Draw::IfDue) {
        if (lookedAtRevision_ && *lookedAtRevision_ == scene.Revision())
            return;
        if (lastLook_) {
            const Platform::TimeSpan since = Platform::ElapsedBetween(*lastLook_, now);
            if (since >= Platform::TimeSpan() && since < options_.redrawEvery)
                return;
        }
    }
    lastLook_ = now;
    lookedAtRevision_ = scene.Revision();
    std::string screen = renderer_.Render(LaidOutRoot());
    if (!notice_.empty())
        screen += "\n" + notice_ + "\n";
    if (draw != Draw::Always && screen == shown_) {
        // A tap that changed nothing still gets its prompt back, over the
        // line the terminal echoed the answer on.
        if (draw == Draw::IfChanged && options_.clearScreen)
            Paint(screen);
        return;
    }
    if (options_.clearScreen) {
        Paint(screen);
    } else {
        if (atPrompt_)
            *out_ << '\n';
        *out_ << Separator << '\n';
        *out_ << screen << "> " << input_->Typed() << std::flush;
    }
    atPrompt_ = true;
    shown_ = std::move(screen);
    shownKeys_.clear();
    for (const auto& key : renderer_.Keys())
        shownKeys_.push_back({key.button, key.button->Owner().Name()});
}

namespace {

// Characters as a terminal counts them: one per UTF-8 sequence.
std::size_t Columns(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

// The byte offset after `columns` characters of `text`.
std::size_t Advance(std::string_view text, std::size_t columns) {
    std::size_t at = 0;
    while (at < text.size() && columns > 0) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
        --columns;
    }
    return at;
}

}  // namespace

std::vector<std::string> TextMode::Wrap(const std::string& screen, int columns) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < screen.size()) {
        std::size_t end = screen.find('\n', start);
        if (end == std::string::npos)
            end = screen.size();
        std::string_view line(screen.data() + start, end - start);
        start = end + 1;
        if (columns <= 0 || Columns(line) <= static_cast<std::size_t>(columns)) {
            lines.emplace_back(line);
            continue;
        }
        // Broken at the last space that fits; what follows goes under the
        // line's own text, two further in.
        const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
        const std::string margin(
            std::min<std::size_t>(indent + 2, static_cast<std::size_t>(columns / 2)), ' ');
        std::string_view rest = line;
        bool first = true;
        while (!rest.empty()) {
            const std::size_t room =
                static_cast<std::size_t>(columns) - (first ? 0 : margin.size());
            std::string piece;
            if (Columns(rest) <= room) {
                piece = std::string(rest);
                rest = {};
            } else {
                const std::size_t cut = Advance(rest, room);
                std::size_t space = rest.rfind(' ', cut);
                if (space == std::string_view::npos || space <= indent || space == 0)
                    space = cut;  // one word longer than the line
                piece = std::string(rest.substr(0, space));
                rest.remove_prefix(space);
                while (!rest.empty() && rest.front() == ' ')
                    rest.remove_prefix(1);
            }
            lines.push_back(first ? piece : margin + piece);
            first = false;
        }
    }
    return lines;
}

void TextMode::Paint(const std::string& screen) {
    const auto [columns, rows] =
        options_.terminalSize ? options_.terminalSize() : std::pair<int, int>{0, 0};
    std::vector<std::string> lines = Wrap(screen, columns);
    // Taller than the terminal: addresses would miss the lines that
    // scrolled away, so the whole screen goes again. So too after a resize,
    // when the terminal has reflowed what it showed.
    const bool whole =
        !paintedOnce_ || std::pair{columns, rows} != paintedSize_ ||
        (rows > 0 && static_cast<int>(std::max(lines.size(), painted_.size())) >= rows);
    std::string out;
    if (whole) {
        out += ClearScreen;
        for (const std::string& line : lines)
            out += line + "\n";
    } else {
        for (std::size_t at = 0; at < lines.size(); ++at) {
            if (at < painted_.size() && painted_[at] == lines[at])
                continue;
            out += "\x1b[" + std::to_string(at + 1) + ";1H\x1b[2K" + lines[at];
        }
        // The prompt under the last line, and nothing left of a longer screen.
        out += "\x1b[" + std::to_string(lines.size() + 1) + ";1H\x1b[J";
    }
    *out_ << out << "> " << input_->Typed() << std::flush;
    painted_ = std::move(lines);
    paintedOnce_ = true;
    paintedSize_ = {columns, rows};
}

}  // namespace Tarvic::Frontends::Terminal
