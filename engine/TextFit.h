#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvic::Engine {

// How a text fits a box: broken into lines at word boundaries, and when it
// does not fit, cut after the last whole word that does, with an ellipsis.
// A word wider than the box on its own breaks with a hyphen at a point the
// language allows (SetBreaks), else between characters. Front ends measure
// with their own fonts.
class TextFit {
public:
    // The width of one line of text, in the units of the box.
    using Measure = std::function<int(std::string_view line)>;

    static constexpr std::string_view Ellipsis = "\xE2\x80\xA6";  // U+2026

    struct Result {
        // The lines joined by "\n".
        std::string text;
        int lines = 0;
        // Something was left out (the text ends with the ellipsis).
        bool cut = false;
        // A word broke between two characters where its language allows no break.
        bool split = false;
    };

    // The words of the current language that may break inside, each with a
    // U+00AD (soft hyphen) at every point where it may; replaces the last.
    static void SetBreaks(const std::vector<std::string>& words);
    // Counts the calls of SetBreaks, for caches of fitted texts.
    static int BreaksGeneration();

    // Breaks `text` into lines no wider than `width`, at most `maxLines` of
    // them (at least one); line breaks in the text always break. With
    // maxLines 1 the text stays one line, cut when it is too wide.
    static Result Fit(std::string_view text, int width, int maxLines, const Measure& measure);
};

}  // namespace Tarvic::Engine
