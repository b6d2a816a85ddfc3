#include "engine/TextMeasure.h"

#include <utility>

namespace Tarvic::Engine {

namespace {

struct Installed {
    const void* owner = nullptr;
    TextMeasure::Function measure;
    std::uint64_t generation = 0;
};

Installed& Current() {
    static Installed installed;
    return installed;
}

}  // namespace

void TextMeasure::Install(const void* owner, Function measure) {
    Installed& current = Current();
    current.owner = owner;
    current.measure = std::move(measure);
    ++current.generation;
}

void TextMeasure::Uninstall(const void* owner) {
    Installed& current = Current();
    if (current.owner != owner)
        return;
    current.owner = nullptr;
    current.measure = nullptr;
    ++current.generation;
}

float TextMeasure::Estimate(std::string_view text, float fontSize, bool bold) {
    // Code points, not bytes: continuation bytes of UTF-8 do not count.
    int characters = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u)
            ++characters;
    }
    return static_cast<float>(characters) * fontSize * (bold ? 0.66f : 0.6f);
}

float TextMeasure::Width(std::string_view text, float fontSize, bool bold) {
    const Installed& current = Current();
    if (current.measure)
        return current.measure(text, fontSize, bold);
    return Estimate(text, fontSize, bold);
}

std::uint64_t TextMeasure::Generation() {
    return Current().generation;
}

}  // namespace Tarvic::Engine
