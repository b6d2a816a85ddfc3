#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/CommandLine.h"

namespace Tarvic::Platform {
namespace {

struct Read {
    std::optional<int> status;
    std::string out;
    std::string err;
    bool loud = false;
    std::string directory;
    std::vector<std::string> words;
};

Read ReadLine(std::vector<std::string> arguments, std::size_t words = 2) {
    Read read;
    CommandLine line("prog", "usage: prog [OPTIONS] WORD...\n");
    line.Flag("--loud", [&] { read.loud = true; })
        .Value("--data-dir", "takes a directory",
               [&](std::string_view value) {
                   read.directory = std::string(value);
                   return !value.empty();
               })
        .AcceptWords(words);
    std::vector<const char*> argv{"prog"};
    for (const auto& argument : arguments)
        argv.push_back(argument.c_str());
    std::ostringstream out;
    std::ostringstream err;
    read.status = line.Read(static_cast<int>(argv.size()), argv.data(), out, err);
    read.out = out.str();
    read.err = err.str();
    read.words = line.Words();
    return read;
}

TEST(CommandLineTest, OptionsAndWordsComeInAnyOrder) {
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"--data-dir", "D", "import", "FILE", "--loud"},
                                               {"import", "--data-dir", "D", "--loud", "FILE"},
                                               {"--loud", "import", "FILE", "--data-dir", "D"}}) {
        const Read read = ReadLine(arguments);
        EXPECT_EQ(read.status, std::nullopt) << read.err;
        EXPECT_TRUE(read.loud);
        EXPECT_EQ(read.directory, "D");
        EXPECT_EQ(read.words, (std::vector<std::string>{"import", "FILE"}));
    }
    // After "--" a word that looks like an option is a word.
    EXPECT_EQ(ReadLine({"--", "--loud"}).words, (std::vector<std::string>{"--loud"}));
}

TEST(CommandLineTest, EveryComplaintReadsTheSameAndEndsWithTwo) {
    struct Case {
        std::vector<std::string> arguments;
        std::size_t words;
        std::string why;
    };
    const Case cases[] = {
        {{"--fly"}, 2, "unknown option --fly"},
        {{"word"}, 0, "unknown option word"},
        {{"a", "b", "c"}, 2, "one word too many: c"},
        {{"--data-dir"}, 2, "--data-dir takes a directory"},
        {{"--data-dir", ""}, 2, "--data-dir takes a directory"},
    };
    for (const Case& c : cases) {
        const Read read = ReadLine(c.arguments, c.words);
        EXPECT_EQ(read.status, 2) << c.why;
        EXPECT_EQ(read.err, "prog: " + c.why + "\ntry prog --help\n");
        EXPECT_EQ(read.out, "");
    }
}

TEST(CommandLineTest, HelpAndVersionAnswerOnTheirOwn) {
    for (const char* help : {"--help", "-h"}) {
        const Read read = ReadLine({"word", help, "--fly"});
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.out, "usage: prog [OPTIONS] WORD...\n");
    }
    const Read version = ReadLine({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("prog ", 0), 0u) << version.out;
}

}  // namespace
}  // namespace Tarvic::Platform
