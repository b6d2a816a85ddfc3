#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvic::Platform {

// The one reader of the programs' command lines: options and words in any
// order ("import --data-dir D FILE" is "--data-dir D import FILE"), "--help"
// and "-h" print the usage, "--version" the program's version, and every
// complaint reads the same:
//   PROGRAM: --size takes WxH, from 90x160 to 8192x8192
//   try PROGRAM --help
// with the exit status 2.
class CommandLine {
public:
    CommandLine(std::string program, std::string usage);

    // An option without a value.
    CommandLine& Flag(std::string name, std::function<void()> set);
    // An option with a value; `take` says whether the value is good, and
    // `takes` says what it takes when it is missing or not ("takes a
    // directory").
    CommandLine& Value(std::string name, std::string takes,
                       std::function<bool(std::string_view value)> take);
    // Words that are not options go to Words(), at most `most` of them; a
    // program that takes none calls any of them an unknown option.
    CommandLine& AcceptWords(std::size_t most);

    // Nullopt: the line was read, go on. A status: the program ends with it
    // (the usage or the version was printed to `out`, a complaint to `err`).
    std::optional<int> Read(int argc, const char* const* argv, std::ostream& out,
                            std::ostream& err);
    const std::vector<std::string>& Words() const { return words_; }

    // A complaint the program finds itself once the line is read.
    int Fail(const std::string& why, std::ostream& err) const;

private:
    struct Option {
        std::string name;
        std::string takes;  // empty: a flag
        std::function<void()> set;
        std::function<bool(std::string_view)> take;
    };
    const Option* Find(std::string_view name) const;

    std::string program_;
    std::string usage_;
    std::vector<Option> options_;
    std::size_t mostWords_ = 0;
    std::vector<std::string> words_;
};

}  // namespace Tarvic::Platform
