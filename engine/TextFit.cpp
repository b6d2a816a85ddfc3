#include "engine/TextFit.h"

#include <map>
#include <vector>

namespace Tarvic::Engine {

namespace {

constexpr std::string_view SoftHyphen = "\xC2\xAD";  // U+00AD

// Each word that may break inside, without its marks, and the byte offsets
// in it where it may.
struct Breaks {
    std::map<std::string, std::vector<std::size_t>, std::less<>> points;
    int generation = 0;
};
Breaks& CurrentBreaks() {
    static Breaks breaks;
    return breaks;
}

// The start of the UTF-8 character before `end`.
std::size_t PreviousCharacter(std::string_view text, std::size_t end) {
    std::size_t at = end;
    // Steps back over continuation bytes (10xxxxxx) to a lead byte: in "aé", three bytes long, end
    // 3 gives 1.
    while (at > 0) {
        --at;
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80)
            break;
    }
    return at;
}

// The length of the UTF-8 character at the start of `text`.
std::size_t FirstCharacter(std::string_view text) {
    // Starts at 1, so the caller moves forward even when the first byte is a stray continuation
    // byte.
    std::size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

// Only spaces separate words, and runs of them vanish. The views point into the paragraph's own
// storage.
std::vector<std::string_view> Words(std::string_view paragraph) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        const std::size_t start = paragraph.find_first_not_of(' ', at);
        if (start == std::string_view::npos)
            break;
        std::size_t end = paragraph.find(' ', start);
        if (end == std::string_view::npos)
            end = paragraph.size();
        words.push_back(paragraph.substr(start, end - start));
        at = end;
    }
    return words;
}

class Fitter {
public:
    Fitter(int width, const TextFit::Measure& measure) : width_(width), measure_(&measure) {}

    bool Fits(std::string_view line) const { return (*measure_)(line) <= width_; }

    // The longest start of `word` that fits, at least one character.
    std::string_view Head(std::string_view word, std::string_view after = {}) const {
        std::size_t end = word.size();
        while (end > 0) {
            // Measured together with what will follow, so the returned part leaves room for the
            // ellipsis.
            const std::string candidate = std::string(word.substr(0, end)) + std::string(after);
            if (Fits(candidate))
                return word.substr(0, end);
            end = PreviousCharacter(word, end);
        }
        // Not even one character fits. Break then takes one anyway, and Ellipsize returns the
        // ellipsis alone.
        return {};
    }

    // The longest start of `word` up to one of its break points that fits
    // with a hyphen, if any.
    std::string_view HyphenatedHead(std::string_view word,
                                    const std::vector<std::size_t>& points) const {
        for (auto point = points.rbegin(); point != points.rend(); ++point) {
            if (*point < word.size() && Fits(std::string(word.substr(0, *point)) + "-"))
                return word.substr(0, *point);
        }
        return {};
    }

    // Greedy lines of one paragraph; a word too wide on its own breaks at a
    // point its language allows, else between characters.
    void Break(std::string_view paragraph, std::vector<std::string>& lines) {
        const std::size_t before = lines.size();
        std::string line;
        for (std::string_view word : Words(paragraph)) {
            if (!line.empty()) {
                std::string longer = line + " " + std::string(word);
                if (Fits(longer)) {
                    line = std::move(longer);
                    continue;
                }
                lines.push_back(std::move(line));
                line.clear();
            }
            const auto& points = CurrentBreaks().points;
            const auto breaks = points.find(word);
            std::size_t consumed = 0;  // of the word, for its break points
            while (!Fits(word)) {
                if (breaks != points.end()) {
                    std::vector<std::size_t> left;
                    for (const std::size_t point : breaks->second) {
                        if (point > consumed)
                            left.push_back(point - consumed);
                    }
                    if (const std::string_view head = HyphenatedHead(word, left); !head.empty()) {
                        lines.push_back(std::string(head) + "-");
                        word.remove_prefix(head.size());
                        consumed += head.size();
                        continue;
                    }
                }
                split_ = true;
                std::string_view head = Head(word);
                if (head.empty())
                    head = word.substr(0, FirstCharacter(word));  // a box narrower than a letter
                lines.emplace_back(head);
                word.remove_prefix(head.size());
                consumed += head.size();
                if (word.empty())
                    break;
            }
            line = std::string(word);
        }
        // An empty paragraph is an empty line; a split word leaves none behind.
        if (!line.empty() || lines.size() == before)
            lines.push_back(std::move(line));
    }

    // `line` with the ellipsis, dropping whole words from its end until it
    // fits; a first word too wide loses characters instead.
    std::string Ellipsize(std::string_view line) const {
        std::string_view kept = line;
        // At one unit per character and width 9, "one two three" needs 14 with its ellipsis, so
        // "three" goes and "one two…" fits at 8.
        while (!kept.empty()) {
            const std::string candidate = std::string(kept) + std::string(TextFit::Ellipsis);
            if (Fits(candidate))
                return candidate;
            const std::size_t space = kept.rfind(' ');
            if (space == std::string_view::npos)
                break;
            kept = kept.substr(0, space);
            // Drops the whole run of spaces, so the ellipsis follows a word directly.
            while (!kept.empty() && kept.back() == ' ')
                kept.remove_suffix(1);
        }
        return std::string(Head(kept.empty() ? line : kept, TextFit::Ellipsis)) +
               std::string(TextFit::Ellipsis);
    }

    bool Split() const { return split_; }

private:
    int width_;
    const TextFit::Measure* measure_;
    bool split_ = false;
};

}  // namespace

TextFit::Result TextFit::Fit(std::string_view text, int width, int maxLines,
                             const Measure& measure) {
    if (maxLines < 1)
        maxLines = 1;
    Fitter fitter(width, measure);
    Result result;
    if (maxLines == 1 && text.find('\n') == std::string_view::npos) {
        result.lines = text.empty() ? 0 : 1;
        if (fitter.Fits(text)) {
            result.text = std::string(text);
            return result;
        }
        result.text = fitter.Ellipsize(text);
        result.cut = true;
        return result;
    }
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        fitter.Break(text.substr(at, end - at), lines);
        at = end + 1;
    }
    if (static_cast<int>(lines.size()) > maxLines) {
        lines.resize(static_cast<std::size_t>(maxLines));
        lines.back() = fitter.Ellipsize(lines.back());
        result.cut = true;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            result.text += '\n';
        result.text += lines[i];
    }
    result.lines = static_cast<int>(lines.size());
    result.split = fitter.Split();
    return result;
}

void TextFit::SetBreaks(const std::vector<std::string>& words) {
    Breaks& breaks = CurrentBreaks();
    breaks.points.clear();
    for (const std::string& marked : words) {
        std::string word;
        std::vector<std::size_t> points;
        std::size_t at = 0;
        while (at < marked.size()) {
            const std::size_t mark = marked.find(SoftHyphen, at);
            const std::size_t end = mark == std::string::npos ? marked.size() : mark;
            word += marked.substr(at, end - at);
            if (mark == std::string::npos)
                break;
            points.push_back(word.size());
            at = mark + SoftHyphen.size();
        }
        if (!points.empty())
            breaks.points[word] = std::move(points);
    }
    ++breaks.generation;
}

int TextFit::BreaksGeneration() {
    return CurrentBreaks().generation;
}

}  // namespace Tarvic::Engine
