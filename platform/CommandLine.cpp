#include "platform/CommandLine.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "platform/Version.h"

namespace Tarvic::Platform {

CommandLine::CommandLine(std::string program, std::string usage)
    : program_(std::move(program)), usage_(std::move(usage)) {}

CommandLine& CommandLine::Flag(std::string name, std::function<void()> set) {
    options_.push_back(Option{std::move(name), {}, std::move(set), {}});
    return *this;
}

CommandLine& CommandLine::Value(std::string name, std::string takes,
                                std::function<bool(std::string_view value)> take) {
    options_.push_back(Option{std::move(name), std::move(takes), {}, std::move(take)});
    return *this;
}

CommandLine& CommandLine::AcceptWords(std::size_t most) {
    mostWords_ = most;
    return *this;
}

const CommandLine::Option* CommandLine::Find(std::string_view name) const {
    const auto found = std::find_if(options_.begin(), options_.end(),
                                    [name](const Option& option) { return option.name == name; });
    return found != options_.end() ? &*found : nullptr;
}

int CommandLine::Fail(const std::string& why, std::ostream& err) const {
    err << program_ << ": " << why << "\ntry " << program_ << " --help\n";
    err.flush();
    return 2;
}

std::optional<int> CommandLine::Read(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err) {
    words_.clear();
    bool optionsEnd = false;
    for (int at = 1; at < argc; ++at) {
        const std::string_view word = argv[at];
        const bool isOption = !optionsEnd && word.size() > 1 && word[0] == '-';
        if (!isOption) {
            if (words_.size() >= mostWords_)
                return Fail((mostWords_ == 0 ? "unknown option " : "one word too many: ") +
                                std::string(word),
                            err);
            words_.emplace_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnd = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            out << usage_;
            out.flush();
            return 0;
        }
        if (word == "--version") {
            out << program_ << ' ' << Version::Text() << '\n';
            out.flush();
            return 0;
        }
        const Option* option = Find(word);
        if (option == nullptr)
            return Fail("unknown option " + std::string(word), err);
        if (option->takes.empty()) {
            option->set();
            continue;
        }
        if (at + 1 >= argc || !option->take(argv[at + 1]))
            return Fail(option->name + " " + option->takes, err);
        ++at;
    }
    return std::nullopt;
}

}  // namespace Tarvic::Platform
