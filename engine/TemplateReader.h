#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ElementDef.h"

namespace Tarvic::Engine {

class JsonReader;
class Style;

// Reads the text of one template file into its element tree, checking every
// key against the format of Templates.h. Colours, font sizes and text and
// panel styles are resolved in the shared style as the file is read; an
// include is the tree of another template, given by whoever reads (the
// library, which keeps files and catches loops).
class TemplateReader {
public:
    // The tree of the template named, or nullptr and why not.
    using Include = std::function<const ElementDef*(const std::string& name, std::string& error)>;

    // Deeper trees or more elements than this are taken for a broken file (or
    // an include that multiplies itself) rather than a screen.
    static constexpr int MaxDepth = 48;
    static constexpr std::size_t MaxElements = 20'000;

    TemplateReader(const Style& style, Include include);

    // The file's tree; a JsonError saying where when anything in it is wrong.
    ElementDef Read(std::string_view text);

private:
    ElementDef ReadElement(const JsonReader& value, int depth);
    LayoutDef ReadLayout(const JsonReader& value) const;
    TextDef ReadText(const JsonReader& value) const;
    ImageDef ReadImage(const JsonReader& value) const;
    ButtonDef ReadButton(const JsonReader& value) const;
    GroupDef ReadGroup(GroupKind kind, const JsonReader& value) const;
    TerminalDef ReadTerminal(const JsonReader& value) const;
    void Count(const JsonReader& at, std::size_t elements);

    const Style& style_;
    Include include_;
    std::size_t elements_ = 0;
};

}  // namespace Tarvic::Engine
