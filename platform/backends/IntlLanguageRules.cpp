// The browser's own language rules (Intl), so that the module carries no
// library of its own for them.
#include <emscripten.h>

#include <cstdlib>

#include "platform/LanguageRules.h"

namespace {

// Each answer is malloc'd text the caller frees, or null when the browser
// cannot give one.
// clang-format off
EM_JS(char*, tarvic_intl_answer, (int what, const char* text, double n, const char* tag), {
    var answer = null;
    try {
        var locale = UTF8ToString(tag) || undefined;
        if (what === 0) {
            answer = UTF8ToString(text).toLocaleUpperCase(locale);
        } else if (what === 1) {
            answer = new Intl.PluralRules(locale).select(n);
        } else if (what === 2) {
            answer = new Intl.NumberFormat(locale).format(n);
        } else if (what === 3) {
            answer = new Intl.NumberFormat(locale, {
                notation: "compact", compactDisplay: "short", roundingMode: "trunc"
            }).format(n);
        } else if (what === 4) {
            answer = (navigator.languages || [navigator.language || ""]).join("\n");
        }
    } catch (error) {
        return 0;
    }
    if (answer === null) return 0;
    var size = lengthBytesUTF8(answer) + 1;
    var copy = _malloc(size);
    if (copy) stringToUTF8(answer, copy, size);
    return copy;
});
// clang-format on

std::string Ask(int what, std::string_view text, double n, const std::string& locale) {
    const std::string owned(text);
    char* answer = tarvic_intl_answer(what, owned.c_str(), n, locale.c_str());
    if (answer == nullptr)
        return {};
    std::string copy(answer);
    std::free(answer);
    return copy;
}

class IntlLanguageRules : public Tarvic::Platform::LanguageRules {
public:
    std::string Upper(std::string_view text, const std::string& locale) const override {
        std::string answer = Ask(0, text, 0, locale);
        return answer.empty() && !text.empty() ? basic_.Upper(text, locale) : answer;
    }
    Plural PluralOf(std::int64_t n, const std::string& locale) const override {
        return PluralByName(Ask(1, {}, static_cast<double>(n), locale))
            .value_or(basic_.PluralOf(n, locale));
    }
    std::string Integer(std::int64_t n, const std::string& locale) const override {
        std::string answer = Ask(2, {}, static_cast<double>(n), locale);
        return answer.empty() ? basic_.Integer(n, locale) : answer;
    }
    std::string Compact(std::int64_t n, const std::string& locale) const override {
        std::string answer = Ask(3, {}, static_cast<double>(n), locale);
        return answer.empty() ? basic_.Compact(n, locale) : answer;
    }
    std::vector<std::string> SystemLanguages() const override {
        std::vector<std::string> languages;
        const std::string list = Ask(4, {}, 0, {});
        std::size_t start = 0;
        while (start < list.size()) {
            const auto end = list.find('\n', start);
            const std::string tag = list.substr(start, end - start);
            if (!tag.empty())
                languages.push_back(tag);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return languages;
    }
    std::string Name() const override { return "Intl"; }

private:
    Tarvic::Platform::BasicLanguageRules basic_;
};

}  // namespace

namespace Tarvic::Platform {

std::shared_ptr<LanguageRules> MakeSystemLanguageRules() {
    return std::make_shared<IntlLanguageRules>();
}

}  // namespace Tarvic::Platform
