#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Testing {

// What a script printed, sorted: each "screen" as its lines with the key
// numbers written "[k]" (they shift as elements come and go), each JSON line
// parsed by what it is, and every line as it came.
struct ScriptOutput {
    using Json = nlohmann::json;

    int status = -1;
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> screens;
    std::vector<Json> states;      // "state"
    std::vector<Json> events;      // "analytics"
    std::vector<Json> chronicles;  // "chronicle"
    std::vector<Json> settings;    // "settings", and any other JSON line

    // Every screen starts with the population bar, the first shown element of
    // the main canvas; a JSON line ends it, so that a "log" after a "state" is
    // no part of any screen, and a failing command's "error:" line is none.
    static ScriptOutput Of(const ProgramRun& run) {
        static const std::regex key(R"(\[[0-9]+\])");
        ScriptOutput output;
        output.status = run.status;
        output.lines = run.lines;
        bool inScreen = false;
        for (const auto& line : run.lines) {
            if (!line.empty() && line.front() == '{') {
                inScreen = false;
                Json value = Json::parse(line);
                auto& kind = value.contains("samples")   ? output.chronicles
                             : value.contains("version") ? output.states
                             : value.contains("kind")    ? output.events
                                                         : output.settings;
                kind.push_back(std::move(value));
            } else if (line.rfind("Population: ", 0) == 0 &&
                       line.find(" [food: ") != std::string::npos) {  // not a requirement row
                inScreen = true;
                output.screens.push_back({line});
            } else if (inScreen && line.rfind("error: ", 0) != 0) {
                output.screens.back().push_back(std::regex_replace(line, key, "[k]"));
            }
        }
        return output;
    }

    std::string Text() const {
        std::string text;
        for (const auto& line : lines)
            text += line + "\n";
        return text;
    }
};

// A test of the built tarvic-cli playing a script: skipped where it is not
// built; each run's temporary files (its TMPDIR) go into `scratch`, so that a
// test can see what a run leaves there.
class CliScriptTest : public TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
#ifndef TARVIC_CLI_PATH
        GTEST_SKIP() << "tarvic-cli is not built";
#endif
        scratch = DataDir() / "scratch";
        std::filesystem::create_directories(scratch);
    }

    // Whether a run's standard error comes into its lines.
    enum class Errors { Merged, Apart };

    // The driver on `script`, with `arguments` before its --script; the
    // script's file is removed after the run.
    ProgramRun RunScript(const std::string& script, std::vector<std::string> arguments,
                         Errors errors = Errors::Merged) {
        const auto scriptFile = scratch / "script.txt";
        std::ofstream(scriptFile) << script;
        arguments.insert(arguments.end(), {"--script", scriptFile.string()});
        ProgramOptions options(scratch);
        if (errors == Errors::Merged)
            options.MergingErrors();
        ProgramRun run = RunProgram(CliPath(), arguments, options);
        std::filesystem::remove(scriptFile);
        return run;
    }

    // The same run, its output sorted.
    ScriptOutput PlayScript(const std::string& script, std::vector<std::string> arguments) {
        return ScriptOutput::Of(RunScript(script, std::move(arguments)));
    }

    std::filesystem::path scratch;
};

}  // namespace Tarvic::Testing
