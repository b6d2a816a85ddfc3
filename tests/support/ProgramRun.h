#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tarvic::Testing {

// What a built program printed and how it ended.
struct ProgramRun {
    // The exit status; -1 when it did not exit by itself.
    int status = -1;
    std::vector<std::string> lines;  // standard output, line by line
    std::string errors;              // standard error, unless merged into lines

    std::string Text() const;
};

// How to run it: temporary files of the run (and the program's TMPDIR) in
// `scratch`; the rest is optional.
struct ProgramOptions {
    explicit ProgramOptions(std::filesystem::path scratchFolder)
        : scratch(std::move(scratchFolder)) {}
    // Standard input from a file, else none.
    ProgramOptions& ReadingFrom(std::filesystem::path file) {
        input = std::move(file);
        return *this;
    }
    // Standard error into lines.
    ProgramOptions& MergingErrors() {
        mergeErrors = true;
        return *this;
    }
    // Where it runs, for its relative paths; else where the tests run.
    ProgramOptions& RunningIn(std::filesystem::path folder) {
        directory = std::move(folder);
        return *this;
    }

    std::filesystem::path scratch;
    std::optional<std::filesystem::path> input;
    bool mergeErrors = false;
    std::optional<std::filesystem::path> directory;
};

// Runs `program` with `arguments` (each quoted for the shell) in TZ=UTC.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ProgramOptions& options);

// Polls `done` every 50 ms until it holds (true) or `limit` has passed
// (false): a sanitized game on a loaded two-core machine takes many seconds
// to start.
bool Eventually(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(60));

// The built driver, game and save tool, or "" where this test program was not told of
// them (they are not built).
inline const char* CliPath() {
#ifdef TARVIC_CLI_PATH
    return TARVIC_CLI_PATH;
#else
    return "";
#endif
}
inline const char* GamePath() {
#ifdef TARVIC_GAME_PATH
    return TARVIC_GAME_PATH;
#else
    return "";
#endif
}
inline const char* SaveToolPath() {
#ifdef TARVIC_SAVE_PATH
    return TARVIC_SAVE_PATH;
#else
    return "";
#endif
}

// `text` as one single-quoted shell word.
std::string ShellQuote(const std::string& text);

// The item of a JSON list whose "label" is `label`; a test failure when none.
const nlohmann::json& Named(const nlohmann::json& list, const std::string& label);

}  // namespace Tarvic::Testing
