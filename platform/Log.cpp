#include "platform/Log.h"

#include <algorithm>
#include <cstdio>

namespace Tarvic::Platform {

namespace {

// Sinks are changed at start-up and by tests; lines may come from the
// analytics worker thread, so the list is guarded.
std::mutex& SinksMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::shared_ptr<LogSink>>& Sinks() {
    static std::vector<std::shared_ptr<LogSink>> sinks;
    return sinks;
}

const char* Prefix(LogLevel level) {
    return level == LogLevel::Error ? "error: " : "";
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Normal, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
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
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

// "e": the log must not leak into child processes.
FileLogSink::FileLogSink(const std::filesystem::path& file)
    : file_(std::fopen(file.c_str(), "ae")) {}

FileLogSink::~FileLogSink() {
    if (file_ != nullptr)
        std::fclose(file_);
}

void FileLogSink::Write(LogLevel level, std::string_view text) {
    if (file_ == nullptr)
        return;
    std::fprintf(file_, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    std::fflush(file_);
}

void MemoryLogSink::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back(LogLine{level, std::string(text)});
}

std::vector<LogLine> MemoryLogSink::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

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
