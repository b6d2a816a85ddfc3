#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvic::Platform {

// Debug lines trace what the game does frame by frame; they are dropped
// unless debug logging is on (tarvic --verbose).
enum class LogLevel { Debug, Normal, Error };

struct LogLine {
    LogLevel level = LogLevel::Normal;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

// The developer log. Lines are never shown to the player.
class Log {
public:
    static void Debug(std::string_view text);
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Off at start.
    static void SetDebugEnabled(bool enabled);
    static bool IsDebugEnabled();

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();
};

class StderrLogSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;
};

// Appends to a file in the data directory, flushed per line. Past
// `maxSize` bytes the file becomes "NAME.1" (replacing the older one) and a
// new one begins, so the log never holds more than twice that. A symbolic
// link in the file's place is refused, never followed.
class FileLogSink final : public LogSink {
public:
    static constexpr std::uintmax_t DefaultMaxSize = 1024 * 1024;

    explicit FileLogSink(const std::filesystem::path& file,
                         std::uintmax_t maxSize = DefaultMaxSize);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;
    void Write(LogLevel level, std::string_view text) override;
    bool IsOpen() const;
    // Why the file could not be opened, when it could not.
    std::string Problem() const;

private:
    void Open();
    void Rotate();

    mutable std::mutex mutex_;
    std::filesystem::path path_;
    std::uintmax_t maxSize_;
    std::uintmax_t size_ = 0;
    std::FILE* file_ = nullptr;
    std::string problem_;
};

// Keeps lines in memory so that tests and the driver can read them back.
class MemoryLogSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;
    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace Tarvic::Platform
