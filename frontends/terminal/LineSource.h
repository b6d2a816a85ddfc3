#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>

namespace Tarvic::Frontends::Terminal {

// Where the terminal player's commands come from: whole lines, handed over
// without holding up the game. Next waits at most `wait` for one.
class LineSource {
public:
    // A line longer than this is cut here; the rest of it is dropped.
    static constexpr std::size_t MaxLine = 256;

    // Key: one of the keys that act at once (ActAtOnce) pressed on an empty
    // line, in `line`.
    struct Input {
        enum class Kind { Nothing, Line, End, Key };
        Kind kind = Kind::Nothing;
        std::string line;
    };

    virtual ~LineSource() = default;

    virtual Input Next(std::chrono::nanoseconds wait) = 0;
    // What has been typed of the next line so far, for a redrawn prompt.
    virtual std::string Typed() const { return {}; }
    // True when the source has shown each line as it was typed.
    virtual bool Echoes() const { return false; }
    // Characters that act as keys when typed on an empty line, without Enter
    // (where the source reads a terminal key by key; elsewhere lines only).
    virtual void ActAtOnce(std::string keys) { (void)keys; }
};

// A file descriptor read as it becomes ready (ppoll), so that the game runs
// on while nothing comes. With an echo descriptor (a terminal on both ends)
// the terminal leaves its line mode for as long as the source lives, and the
// source edits and echoes the line itself so that a redraw can show it again
// after the prompt; Ctrl+C still raises SIGINT, Ctrl+D on an empty line ends,
// and the keys that act at once come as keys when the line is empty.
class FdLineSource final : public LineSource {
public:
    explicit FdLineSource(int fd, int echoFd = -1);
    ~FdLineSource() override;
    FdLineSource(const FdLineSource&) = delete;
    FdLineSource& operator=(const FdLineSource&) = delete;

    Input Next(std::chrono::nanoseconds wait) override;
    std::string Typed() const override { return Edits() ? partial_ : std::string(); }
    bool Echoes() const override { return Edits(); }
    void ActAtOnce(std::string keys) override { keys_ = std::move(keys); }

private:
    enum class EscapeState { None, Started, Sequence };

    bool Edits() const { return echoFd_ >= 0; }
    void KeepEditing();
    Input Pop();
    void Take(const char* bytes, std::size_t count);
    void Edit(char c);
    bool Keep(char c);
    void EndLine();
    void Echo(const std::string& text) const;

    int fd_;
    int echoFd_;
    struct Saved;
    std::unique_ptr<Saved> saved_;
    std::deque<Input> lines_;
    std::string partial_;
    std::string keys_;
    EscapeState escape_ = EscapeState::None;
    bool ended_ = false;
};

// Lines of a stream that is there already (a file, a string): read one by
// one, never waiting.
class StreamLineSource final : public LineSource {
public:
    explicit StreamLineSource(std::istream& in) : in_(&in) {}
    Input Next(std::chrono::nanoseconds wait) override;

private:
    std::istream* in_;
};

}  // namespace Tarvic::Frontends::Terminal
