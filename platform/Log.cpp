/*
 * Passes log lines to a shared list of sinks, and implements the sinks for stderr, a size-capped
 * file and memory. Every line goes through Log::Write, which drops debug lines while they are off,
 * copies the sink list under its mutex and calls the sinks after releasing it. The file and memory
 * sinks therefore guard their own state with a mutex each, as two threads may reach them at once.
 */
#include "platform/Log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Files.h"

namespace Tarvic::Platform {

namespace {

// Sinks are changed at start-up and by tests; lines may come from the
// analytics worker thread, so the list is guarded.
std::mutex& SinksMutex() {
    // Built on first use, so a line logged while other static objects are being initialized finds
    // it ready.
    static std::mutex mutex;
    return mutex;
}

std::vector<std::shared_ptr<LogSink>>& Sinks() {
    static std::vector<std::shared_ptr<LogSink>> sinks;
    return sinks;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug: ";
        case LogLevel::Error:
            return "error: ";
        case LogLevel::Normal:
            break;
    }
    return "";
}

std::atomic<bool>& DebugEnabled() {
    static std::atomic<bool> enabled{false};
    return enabled;
}

}  // namespace

void Log::Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}
void Log::Info(std::string_view text) {
    Write(LogLevel::Normal, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::SetDebugEnabled(bool enabled) {
    DebugEnabled() = enabled;
}

bool Log::IsDebugEnabled() {
    return DebugEnabled();
}

void Log::Write(LogLevel level, std::string_view text) {
    if (level == LogLevel::Debug && !DebugEnabled())
        return;
    // The copied pointers keep each sink alive during the loop even if another thread removes it,
    // so a removed sink may still get this one line. Calling outside the lock also lets a sink log
    // or change the list itself without deadlocking on the non-recursive mutex.
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        std::lock_guard lock(SinksMutex());
        sinks = Sinks();
    }
    for (const auto& sink : sinks)
        sink->Write(level, text);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(SinksMutex());
    Sinks().push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(SinksMutex());
    std::erase(Sinks(), sink);
}

void Log::ClearSinks() {
    std::lock_guard lock(SinksMutex());
    Sinks().clear();
}

void StderrLogSink::Write(LogLevel level, std::string_view text) {
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

FileLogSink::FileLogSink(const std::filesystem::path& file, std::uintmax_t maxSize)
    : path_(file), maxSize_(maxSize) {
    std::lock_guard lock(mutex_);
    Open();
    // A log left over its cap by an earlier run starts a new one at once.
    if (file_ != nullptr && size_ >= maxSize_)
        Rotate();
}

FileLogSink::~FileLogSink() {
    if (file_ != nullptr)
        std::fclose(file_);
}

bool FileLogSink::IsOpen() const {
    std::lock_guard lock(mutex_);
    return file_ != nullptr;
}

std::string FileLogSink::Problem() const {
    std::lock_guard lock(mutex_);
    return problem_;
}

// The caller holds mutex_. On failure file_ stays null, which makes Write drop its lines, and
// problem_ keeps the reason.
void FileLogSink::Open() {
    // Not inherited by child processes, and never through a planted link.
    const int fd = Files::OpenForAppend(path_, &problem_);
    if (fd < 0)
        return;
    // From here the stream owns the descriptor, and fclose closes both.
    file_ = ::fdopen(fd, "a");
    if (file_ == nullptr) {
        // The text is built before close, which could overwrite errno.
        problem_ = "cannot open " + path_.string() + ": " + std::strerror(errno);
        ::close(fd);
        return;
    }
    struct stat info {};
    // Lines are appended to what the file already holds, so its present size counts towards the
    // cap.
    size_ = ::fstat(fd, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
    problem_.clear();
}

// Needs mutex_ held and file_ open. If the file cannot be reopened, file_ is left null and later
// lines are dropped.
void FileLogSink::Rotate() {
    std::fclose(file_);
    file_ = nullptr;
    std::filesystem::path old = path_;
    old += ".1";
    // A rename moves a link itself, never what it points at.
    std::error_code ignored;
    std::filesystem::rename(path_, old, ignored);
    Open();
}

void FileLogSink::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (file_ == nullptr)
        return;
    const int written =
        std::fprintf(file_, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    std::fflush(file_);
    if (written > 0)
        size_ += static_cast<std::uintmax_t>(written);
    // Checked after the write, so a line is never split between two files: with a cap of 100 and
    // 95 bytes used, a 10-byte line goes in whole, and 105 then starts the rotation.
    if (size_ >= maxSize_)
        Rotate();
}

void MemoryLogSink::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back(LogLine{level, std::string(text)});
}

std::vector<LogLine> MemoryLogSink::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// Matches a whole line, not a part of one, and without the level prefix, which is not stored.
bool MemoryLogSink::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [text](const LogLine& line) { return line.text == text; });
}

void MemoryLogSink::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace Tarvic::Platform
