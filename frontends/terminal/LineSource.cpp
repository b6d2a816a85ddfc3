#include "frontends/terminal/LineSource.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <istream>
#include <utility>

namespace Tarvic::Frontends::Terminal {

namespace {

// Terminals differ in which of these two the backspace key sends, so Edit treats them alike.
constexpr char Backspace = 0x08;
constexpr char Delete = 0x7f;
constexpr char EndOfText = 0x04;  // Ctrl+D
constexpr char KillLine = 0x15;   // Ctrl+U
constexpr char Escape = 0x1b;

// In UTF-8 the bytes after the first of a character have the form 10xxxxxx. Leaving them out
// counts characters instead of bytes.
bool ContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

LineSource::Input Line(std::string line) {
    return {LineSource::Input::Kind::Line, std::move(line)};
}

}  // namespace

// Defined here so that the header needs no termios. The unique_ptr to it needs the full type when
// it is destroyed, so the destructor has to stay in this file.
struct FdLineSource::Saved {
    termios settings;
};

FdLineSource::FdLineSource(int fd, int echoFd) : fd_(fd), echoFd_(echoFd) {
    if (echoFd_ < 0)
        return;
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0) {
        // A negative echoFd_ is what turns editing off everywhere, through Edits.
        echoFd_ = -1;  // not a terminal: its lines come whole
        return;
    }
    // The settings must be saved before KeepEditing changes them, as the destructor puts back
    // exactly these.
    saved_ = std::make_unique<Saved>(Saved{settings});
    KeepEditing();
}

FdLineSource::~FdLineSource() {
    if (saved_)
        tcsetattr(fd_, TCSANOW, &saved_->settings);
}

// Called before each wait, so it returns early when both flags are off already. ISIG is not
// touched, which leaves Ctrl+C raising its signal.
void FdLineSource::KeepEditing() {
    // A shell that took the terminal back (Ctrl+Z, fg) gives it back in line mode.
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0 || (settings.c_lflag & (ICANON | ECHO)) == 0)
        return;
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // With these two values a read returns as soon as one byte is there, with no timer.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &settings);
}

LineSource::Input FdLineSource::Next(std::chrono::nanoseconds wait) {
    // Lines left from an earlier read go out first, without waiting. One read may bring several.
    if (!lines_.empty() || ended_)
        return Pop();
    if (Edits())
        KeepEditing();
    // ppoll rejects a negative timeout, so it becomes a plain look without waiting. Below, 1.5
    // seconds is split into 1 second and 500000000 nanoseconds.
    if (wait.count() < 0)
        wait = std::chrono::nanoseconds(0);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    const timespec timeout{static_cast<std::time_t>(seconds.count()),
                           static_cast<long>((wait - seconds).count())};
    pollfd ready{fd_, POLLIN, 0};
    // A signal cuts the wait short (EINTR): the caller looks at its flag.
    if (ppoll(&ready, 1, &timeout, nullptr) <= 0)
        return {};
    // The descriptor is not open, so no more input can come from it.
    if ((ready.revents & POLLNVAL) != 0) {
        ended_ = true;
        return Pop();
    }
    char bytes[4096];
    const ssize_t count = read(fd_, bytes, sizeof bytes);
    if (count > 0) {
        // Bytes without a newline yet only add to partial_, and the Pop below then answers
        // Nothing.
        Take(bytes, static_cast<std::size_t>(count));
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The end of input ends its last line too, newline or not.
        if (!partial_.empty())
            EndLine();
        ended_ = true;
    }
    return Pop();
}

LineSource::Input FdLineSource::Pop() {
    if (!lines_.empty()) {
        Input input = std::move(lines_.front());
        lines_.pop_front();
        return input;
    }
    if (ended_)
        return {Input::Kind::End, {}};
    return {};
}

void FdLineSource::Take(const char* bytes, std::size_t count) {
    for (std::size_t at = 0; at < count && !ended_; ++at) {
        const char c = bytes[at];
        if (Edits())
            Edit(c);
        else if (c == '\n')
            EndLine();
        else if (c != '\r')
            Keep(c);
    }
    // A terminal writes a key's sequence whole: an escape that ends what was
    // read is the Escape key itself, and must not swallow the next key.
    if (escape_ == EscapeState::Started)
        escape_ = EscapeState::None;
}

// The limit counts bytes. False tells Edit not to echo, so the screen never shows a byte that the
// line does not hold.
bool FdLineSource::Keep(char c) {
    if (partial_.size() >= MaxLine)
        return false;
    partial_ += c;
    return true;
}

void FdLineSource::EndLine() {
    lines_.push_back(Line(std::move(partial_)));
    partial_.clear();
}

void FdLineSource::Edit(char c) {
    // Escape sequences (arrow keys and the like) are skipped whole.
    if (escape_ == EscapeState::Started) {
        escape_ = c == '[' || c == 'O' ? EscapeState::Sequence : EscapeState::None;
        return;
    }
    if (escape_ == EscapeState::Sequence) {
        if (c >= 0x40 && c <= 0x7e)
            escape_ = EscapeState::None;
        return;
    }
    switch (c) {
        case '\r':
        case '\n':
            Echo("\n");
            EndLine();
            return;
        case Backspace:
        case Delete:
            if (!partial_.empty()) {
                // One character, however many bytes it took.
                while (partial_.size() > 1 && ContinuationByte(partial_.back()))
                    partial_.pop_back();
                partial_.pop_back();
                Echo("\b \b");
            }
            return;
        case KillLine:
            for (char kept : partial_) {
                if (!ContinuationByte(kept))
                    Echo("\b \b");
            }
            partial_.clear();
            return;
        case EndOfText:
            if (partial_.empty()) {
                Echo("\n");
                ended_ = true;
            }
            return;
        case Escape:
            escape_ = EscapeState::Started;
            return;
        default:
            break;
    }
    if (static_cast<unsigned char>(c) < 0x20)
        return;
    // A hotkey on an empty line acts at once; a number is typed, then Enter.
    if (partial_.empty() && keys_.find(c) != std::string::npos) {
        lines_.push_back({Input::Kind::Key, std::string(1, c)});
        return;
    }
    if (Keep(c))
        Echo(std::string(1, c));
}

// A write may take only part of the text, so the rest is tried again. An error other than EINTR
// gives up on the echo alone; the line being typed is unaffected.
void FdLineSource::Echo(const std::string& text) const {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(echoFd_, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        done += static_cast<std::size_t>(wrote);
    }
}

LineSource::Input StreamLineSource::Next(std::chrono::nanoseconds) {
    std::string line;
    // Tells an empty line from the end of the stream: "a", a blank line and an unterminated "b"
    // give three lines, and only the next call gives End.
    bool any = false;
    for (char c; in_->get(c);) {
        any = true;
        if (c == '\n')
            return Line(std::move(line));
        // Past the limit the loop still reads on to the newline, so the rest of a long line is not
        // taken for the next one.
        if (c != '\r' && line.size() < MaxLine)
            line += c;
    }
    if (any)
        return Line(std::move(line));
    return {Input::Kind::End, {}};
}

}  // namespace Tarvic::Frontends::Terminal
