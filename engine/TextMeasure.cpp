#include "engine/TextMeasure.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Tarvic::Engine {

namespace {

struct Installed {
    const void* owner = nullptr;
    TextMeasure::Function measure;
};

// The newest installed measure serves; when its owner goes, the one before.
struct Measures {
    std::vector<Installed> installed;
    std::uint64_t generation = 0;
};

Measures& TheMeasures() {
    static Measures measures;
    return measures;
}

}  // namespace

void TextMeasure::Install(const void* owner, Function measure) {
    Measures& measures = TheMeasures();
    Uninstall(owner);
    measures.installed.push_back({owner, std::move(measure)});
    ++measures.generation;
}

void TextMeasure::Uninstall(const void* owner) {
    Measures& measures = TheMeasures();
    const auto gone =
        std::remove_if(measures.installed.begin(), measures.installed.end(),
                       [owner](const Installed& each) { return each.owner == owner; });
    if (gone == measures.installed.end())
        return;
    measures.installed.erase(gone, measures.installed.end());
    ++measures.generation;
}

float TextMeasure::Estimate(std::string_view text, float fontSize, bool bold) {
    // Code points, not bytes: continuation bytes of UTF-8 do not count.
    int characters = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u)
            ++characters;
    }
    // On the wide side of the game's font, so that what fits the estimate
    // fits the drawing.
    return static_cast<float>(characters) * fontSize * (bold ? 0.72f : 0.64f);
}

float TextMeasure::Width(std::string_view text, float fontSize, bool bold) {
    const Measures& measures = TheMeasures();
    if (!measures.installed.empty() && measures.installed.back().measure)
        return measures.installed.back().measure(text, fontSize, bold);
    return Estimate(text, fontSize, bold);
}

std::uint64_t TextMeasure::Generation() {
    return TheMeasures().generation;
}

}  // namespace Tarvic::Engine
