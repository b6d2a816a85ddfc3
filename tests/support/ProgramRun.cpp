#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace Tarvic::Testing {

std::string ProgramRun::Text() const {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so each one closes the word, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ProgramOptions& options) {
    std::filesystem::create_directories(options.scratch);
    const auto out = options.scratch / "out.txt";
    const auto err = options.scratch / "err.txt";
    std::ostringstream command;
    // The shell opens the redirections after this cd, so relative scratch or input paths would be
    // looked up in that folder.
    if (options.directory)
        command << "cd " << ShellQuote(options.directory->string()) << " && ";
    command << "TMPDIR=" << ShellQuote(options.scratch.string()) << " TZ=UTC "
            << ShellQuote(program);
    for (const auto& argument : arguments)
        command << ' ' << ShellQuote(argument);
    command << " < " << ShellQuote(options.input ? options.input->string() : "/dev/null");
    command << " > " << ShellQuote(out.string());
    // Has to follow the redirection of standard output, or errors would go to the old output.
    if (options.mergeErrors)
        command << " 2>&1";
    else
        command << " 2> " << ShellQuote(err.string());
    const int raw = std::system(command.str().c_str());

    ProgramRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    {
        std::ifstream printed(out);
        for (std::string line; std::getline(printed, line);)
            run.lines.push_back(line);
    }
    if (!options.mergeErrors) {
        std::stringstream errors;
        errors << std::ifstream(err).rdbuf();
        run.errors = errors.str();
    }
    std::error_code ignored;
    std::filesystem::remove(out, ignored);
    std::filesystem::remove(err, ignored);
    return run;
}

const nlohmann::json& Named(const nlohmann::json& list, const std::string& label) {
    for (const auto& item : list) {
        if (item.at("label") == label)
            return item;
    }
    // Static, so the returned reference stays valid; the failure is not fatal and the caller goes
    // on with a null value.
    static const nlohmann::json none;
    ADD_FAILURE() << "no " << label;
    return none;
}

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace Tarvic::Testing
