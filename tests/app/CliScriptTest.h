#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Testing {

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

    std::filesystem::path scratch;
};

}  // namespace Tarvic::Testing
