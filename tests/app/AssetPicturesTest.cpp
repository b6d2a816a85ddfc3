// Every picture the game asks the asset loader for is one of our SVG files, and each file keeps to
// what SDL2_image's small SVG rasteriser draws faithfully.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Assets.h"

namespace {

// The grids of assets/Sprites/README.md; the layout relies on these aspect ratios.
constexpr std::string_view IconGrid = "0 0 128 128";
// The grids are compared with the viewBox as text, so "0,0,720,400" would fail although it means
// the same area. Cards are 9:5, list pictures 9:2 and main backgrounds 9:16.
constexpr std::string_view CardGrid = "0 0 720 400";
constexpr std::string_view ListGrid = "0 0 720 160";
constexpr std::string_view MainBackgroundGrid = "0 0 720 1280";

// assetPath carries no extension, as the loader is asked. viewBox only points at its text, so it
// has to refer to something that outlives the case, like the constants above.
struct PictureCase {
    std::string assetPath;
    std::string_view viewBox;
};

// Test names and failure lines show the asset path, not the bytes of the case.
void PrintTo(const PictureCase& picture, std::ostream* out) {
    *out << picture.assetPath;
}

// The label names, exactly as the enumerations spell them; the asset paths are built from them
// the way the game builds them.
std::vector<PictureCase> GamePictures() {
    // These lists are kept by hand: a picture whose label is missing here is not tested at all.
    // Spelling and case matter, because the label becomes part of the file path.
    constexpr std::array resources = {"wood", "stone", "flint", "copperOre", "bones", "skin"};
    constexpr std::array categories = {"science", "social", "engineering"};
    constexpr std::array buildings = {"bonfire", "fireplace", "herbalist", "mainFireplace",
                                      "altar",   "hut",       "furnace",   "walls",
                                      "mill",    "mine",      "yard",      "barn"};
    constexpr std::array activities = {"forestGathering", "stoneGathering", "hunting",
                                       "livestock",       "agriculture",    "mining"};

    // Adds up to 46 cases: 6 resources, 3 categories, 12 buildings, 3 pictures for each of 6
    // activities, 2 events, 4 backgrounds and the icon.
    std::vector<PictureCase> cases;
    for (const char* label : resources)
        cases.push_back({std::string("Sprites/GameElements/Resource/") + label, IconGrid});
    for (const char* category : categories)
        cases.push_back({std::string("Sprites/GameElements/TechCategory/") + category, IconGrid});
    for (const char* label : buildings)
        cases.push_back({std::string("Sprites/GameElements/Building/") + label, IconGrid});
    for (const char* label : activities) {
        cases.push_back(
            {std::string("Sprites/GameElements/Activity/CardImage/") + label, CardGrid});
        cases.push_back(
            {std::string("Sprites/GameElements/Activity/ListImage/") + label, ListGrid});
        cases.push_back(
            {std::string("Sprites/GameElements/Activity/") + label + "_background", CardGrid});
    }
    for (const char* kind : {"positive", "negative"})
        cases.push_back({std::string("Sprites/GameElements/Event/") + kind, IconGrid});
    for (int stage = 1; stage <= 4; ++stage)
        cases.push_back(
            {"Sprites/UI/Backgrounds/background_" + std::to_string(stage), MainBackgroundGrid});
    cases.push_back({"icons/tarvic", IconGrid});
    return cases;
}

std::string ReadAll(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are on disk, so parser offsets match the file. A file
    // that cannot be opened reads as empty text, which SetUp rejects.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Attribute values are stored without their quotes and otherwise raw: entities such as &amp; are
// not decoded.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
};

// The list is flat: nesting is checked while parsing but not recorded. After an error it holds
// just the elements read before it, so look at error first.
struct ParsedSvg {
    std::vector<Element> elements;  // in document order; the first is the root
    std::string error;              // empty when the markup is well formed
};

// The colon and hyphen let names such as xlink:href and stop-color be read whole. The cast is
// needed because isalnum is undefined for negative char values, which UTF-8 bytes can be.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == ':' ||
           c == '.';
}

// A small well-formedness check: balanced and properly nested tags, quoted attributes, one root,
// no character data (our pictures carry none). Enough to catch a broken hand edit.
ParsedSvg ParseSvg(const std::string& text) {
    ParsedSvg parsed;
    // Names of the elements still open, innermost last. A closing tag must match the last one,
    // which is what proves proper nesting.
    std::vector<std::string> open;
    bool rootClosed = false;
    std::size_t at = 0;
    // at moves on only after a whole piece has been accepted, so the offset is where the faulty
    // piece starts, not the exact character. For "<svg><rect x=1/></svg>" it is 5, the start of
    // the rect tag.
    auto fail = [&](const std::string& why) {
        parsed.error = why + " at offset " + std::to_string(at);
        return parsed;
    };
    while (at < text.size()) {
        if (text[at] != '<') {
            if (std::isspace(static_cast<unsigned char>(text[at])) == 0)
                return fail("character data outside a tag");
            ++at;
            continue;
        }
        // Has to come before the "<!" test below, which would otherwise refuse comments as well.
        // The search starts after the four opening characters, so "<!-->" does not close itself.
        if (text.compare(at, 4, "<!--") == 0) {
            const auto end = text.find("-->", at + 4);
            if (end == std::string::npos)
                return fail("unclosed comment");
            at = end + 3;
            continue;
        }
        // Allowed until the first element has been read; comments and white space may come before
        // it.
        if (text.compare(at, 2, "<?") == 0) {
            if (!parsed.elements.empty() || !open.empty())
                return fail("declaration after the root");
            const auto end = text.find("?>", at + 2);
            if (end == std::string::npos)
                return fail("unclosed declaration");
            at = end + 2;
            continue;
        }
        if (text.compare(at, 2, "<!") == 0)
            return fail("doctype or CDATA section");
        // Tested before the opening tag code, which would find no name after '<' and report the
        // wrong error.
        if (text.compare(at, 2, "</") == 0) {
            std::size_t end = at + 2;
            while (end < text.size() && IsNameChar(text[end]))
                ++end;
            const std::string name = text.substr(at + 2, end - at - 2);
            while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])) != 0)
                ++end;
            if (end >= text.size() || text[end] != '>')
                return fail("malformed closing tag");
            // Also catches a closing tag after the root has ended, when the stack is empty; back()
            // must not be called then.
            if (open.empty() || open.back() != name)
                return fail("closing tag </" + name + "> does not match");
            open.pop_back();
            // True once the root itself has been popped. From then on white space and comments may
            // follow, but no further element.
            rootClosed = open.empty();
            at = end + 1;
            continue;
        }
        if (rootClosed)
            return fail("second root element");
        Element element;
        std::size_t pos = at + 1;
        while (pos < text.size() && IsNameChar(text[pos]))
            ++pos;
        element.name = text.substr(at + 1, pos - at - 1);
        if (element.name.empty())
            return fail("tag without a name");
        bool selfClosing = false;
        // One round per attribute; the loop ends at '>' or "/>". White space is skipped first, so
        // line breaks between attributes are fine.
        for (;;) {
            while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])) != 0)
                ++pos;
            if (pos >= text.size())
                return fail("unterminated tag <" + element.name + ">");
            if (text[pos] == '>') {
                ++pos;
                break;
            }
            if (text.compare(pos, 2, "/>") == 0) {
                selfClosing = true;
                pos += 2;
                break;
            }
            const std::size_t nameStart = pos;
            while (pos < text.size() && IsNameChar(text[pos]))
                ++pos;
            // The equals sign must follow the name directly: x = "1" is refused although XML
            // allows it. The length is tested before text[pos] is read.
            if (pos == nameStart || pos >= text.size() || text[pos] != '=')
                return fail("malformed attribute in <" + element.name + ">");
            const std::string attribute = text.substr(nameStart, pos - nameStart);
            ++pos;
            if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\''))
                return fail("unquoted attribute " + attribute);
            const char quote = text[pos];
            // Looks for the same kind of quote that opened the value, so the other kind may appear
            // inside it.
            const auto close = text.find(quote, pos + 1);
            if (close == std::string::npos)
                return fail("unterminated attribute " + attribute);
            // emplace leaves the first value in place and reports false for a name already
            // present, which exposes the repeat.
            if (!element.attributes.emplace(attribute, text.substr(pos + 1, close - pos - 1))
                     .second)
                return fail("repeated attribute " + attribute);
            pos = close + 1;
        }
        // A self-closing element never enters the stack. If nothing is open it is the root itself,
        // and the document ends with it, as in "<svg/>".
        if (!selfClosing)
            open.push_back(element.name);
        else if (open.empty())
            rootClosed = true;
        // Moved last, since the stack above copies the name out of it. Elements are stored in the
        // order of their opening tags, so a parent comes before its children.
        parsed.elements.push_back(std::move(element));
        at = pos;
    }
    if (!open.empty())
        return fail("unclosed <" + open.back() + ">");
    // Text that is empty or holds nothing but comments, white space and a declaration gets this
    // far without an error.
    if (parsed.elements.empty())
        return fail("no element");
    return parsed;
}

// GoogleTest accepts letters, digits and underscores in these names and needs them unique.
// "icons/tarvic" becomes "icons_tarvic"; two paths that differ only in punctuation would collide.
std::string CaseName(const testing::TestParamInfo<PictureCase>& info) {
    std::string name;
    for (char c : info.param.assetPath)
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    return name;
}

// Finds, reads and parses one picture before each test. The checks in SetUp are fatal, so a test
// body runs only with a file that exists and parses.
class AssetPicturesTest : public testing::TestWithParam<PictureCase> {
protected:
    void SetUp() override {
        const auto found = assets_.Resolve(GetParam().assetPath, {".svg"});
        ASSERT_TRUE(found) << GetParam().assetPath << ".svg is missing under "
                           << TARVIC_SOURCE_ASSETS;
        file_ = *found;
        text_ = ReadAll(file_);
        ASSERT_FALSE(text_.empty()) << file_;
        parsed_ = ParseSvg(text_);
        ASSERT_EQ(parsed_.error, "") << file_;
    }

    // Needs a parse without error, which guarantees at least one element; front() on an empty list
    // is undefined.
    const Element& Root() const { return parsed_.elements.front(); }

    Tarvic::Platform::Assets assets_{{TARVIC_SOURCE_ASSETS}};
    std::filesystem::path file_;
    std::string text_;
    ParsedSvg parsed_;
};

TEST_P(AssetPicturesTest, LoaderFindsOurSvgRatherThanAPlaceholder) {
    // Asks without naming an extension, as opposed to SetUp, which accepts .svg alone. Both have
    // to arrive at the same file, so another file picked for the same path fails the test.
    const auto picture = assets_.LoadPicture(GetParam().assetPath);
    ASSERT_FALSE(picture.IsPlaceholder());
    EXPECT_EQ(picture.file.extension(), ".svg");
    EXPECT_EQ(picture.file, file_);
}

TEST_P(AssetPicturesTest, IsAnSvgDocumentOnItsGrid) {
    // Stricter than the parser, which would let a comment come first: the first visible characters
    // must be the root tag or the XML declaration.
    const auto start = text_.find_first_not_of(" \t\r\n");
    ASSERT_NE(start, std::string::npos);
    EXPECT_TRUE(text_.compare(start, 4, "<svg") == 0 || text_.compare(start, 5, "<?xml") == 0)
        << file_;
    ASSERT_EQ(Root().name, "svg");
    EXPECT_EQ(Root().attributes.count("xmlns"), 1u) << file_;
    const auto viewBox = Root().attributes.find("viewBox");
    ASSERT_NE(viewBox, Root().attributes.end()) << file_ << " has no viewBox";
    EXPECT_EQ(viewBox->second, GetParam().viewBox) << file_;
}

TEST_P(AssetPicturesTest, KeepsToWhatTheRasteriserDraws) {
    // No text (fonts differ per machine), no filters, no CSS, nothing fetched or referenced.
    for (const char* banned : {"<text", "<filter", "href=\"http", "href=", "<style",
                               "style=", "<image", "<use", "<clipPath", "<mask", "<foreignObject"})
        EXPECT_EQ(text_.find(banned), std::string::npos) << file_ << " contains " << banned;
    // The search above goes through the raw text, comments included, and so finds attributes as
    // well. This list works the other way round: an element nobody thought to ban, such as
    // radialGradient or pattern, passes the search but fails here.
    const std::set<std::string> drawable = {"svg",  "g",        "defs",    "linearGradient",
                                            "stop", "rect",     "circle",  "ellipse",
                                            "line", "polyline", "polygon", "path"};
    for (const auto& element : parsed_.elements)
        EXPECT_EQ(drawable.count(element.name), 1u) << file_ << " uses <" << element.name << ">";
}

TEST_P(AssetPicturesTest, GradientsSpanTheirShapesAndExist) {
    // Ids are gathered in a full pass before any reference is checked, because a shape may come
    // before the gradient it names. They are taken from all elements, not from gradients alone.
    std::set<std::string> ids;
    for (const auto& element : parsed_.elements) {
        if (auto id = element.attributes.find("id"); id != element.attributes.end()) {
            EXPECT_TRUE(ids.insert(id->second).second) << file_ << " repeats id " << id->second;
        }
        if (element.name != "linearGradient")
            continue;
        // In bounding-box units the rasteriser reads a bare 0..1 as pixels, which squeezes the
        // whole gradient into a one-pixel band; percentages work in every renderer.
        const auto units = element.attributes.find("gradientUnits");
        // Coordinates in user space are lengths on the grid, so plain numbers are right there.
        if (units != element.attributes.end() && units->second == "userSpaceOnUse")
            continue;
        for (const char* coordinate : {"x1", "y1", "x2", "y2"}) {
            const auto value = element.attributes.find(coordinate);
            // An absent coordinate is fine, since its SVG default is itself a percentage. "50%"
            // passes, "0.5" does not.
            if (value != element.attributes.end()) {
                EXPECT_TRUE(!value->second.empty() && value->second.back() == '%')
                    << file_ << ": gradient " << coordinate << "=\"" << value->second << "\"";
            }
        }
    }
    // A paint that names a missing gradient is silently not drawn.
    for (const auto& element : parsed_.elements) {
        for (const auto& [name, value] : element.attributes) {
            // rfind with position 0 tests the prefix only. Every attribute is examined, so fill
            // and stroke are both covered.
            if (value.rfind("url(#", 0) != 0)
                continue;
            // Skips the five characters of "url(#" and stops before the bracket: in "url(#sky)" it
            // stands at 8, so 8 - 5 = 3 characters give "sky".
            const auto id = value.substr(5, value.find(')') - 5);
            EXPECT_EQ(ids.count(id), 1u) << file_ << ": " << name << " names missing #" << id;
        }
    }
}

// Runs each of the four tests above on each of the 46 pictures, 184 tests in all.
INSTANTIATE_TEST_SUITE_P(GamePictures, AssetPicturesTest, testing::ValuesIn(GamePictures()),
                         CaseName);

// Compares whole file contents, so it catches a stage copied from another unchanged; a copy that
// differs in a single byte counts as a different picture.
TEST(AssetPictures, EachBackgroundShowsADifferentStageOfTheSettlement) {
    const Tarvic::Platform::Assets assets{{TARVIC_SOURCE_ASSETS}};
    std::set<std::string> seen;
    for (int stage = 1; stage <= 4; ++stage) {
        const auto path = "Sprites/UI/Backgrounds/background_" + std::to_string(stage);
        const auto file = assets.Resolve(path, {".svg"});
        ASSERT_TRUE(file) << path;
        EXPECT_TRUE(seen.insert(ReadAll(*file)).second) << path << " repeats an earlier stage";
    }
}

// The checker itself must reject what a slip of the hand produces, or the tests above prove
// nothing.
TEST(AssetPictures, MarkupCheckRejectsBrokenFiles) {
    // One slip per string, in this order: no element, unclosed root, crossed tags, unquoted value,
    // unterminated value, second root, stray text, repeated attribute. Keep the array size equal
    // to the number of strings, as spare places would be filled with empty ones.
    const std::array<std::string, 8> broken = {
        "",
        "<svg viewBox=\"0 0 1 1\">",
        "<svg><g></svg></g>",
        "<svg><rect x=1/></svg>",
        "<svg><rect x=\"1/></svg>",
        "<svg></svg><svg></svg>",
        "<svg>stray</svg>",
        "<svg><rect x=\"1\" x=\"2\"/></svg>",
    };
    for (const auto& text : broken)
        EXPECT_NE(ParseSvg(text).error, "") << "accepted: " << text;
    // The counterpart: a check that refused everything would pass the loop above. This sample
    // combines a declaration, a comment, single quotes, nesting, a self-closing tag and a final
    // line break.
    const auto good = ParseSvg(
        "<?xml version=\"1.0\"?>\n<!-- a note -->\n<svg viewBox='0 0 8 8'><g><rect/></g></svg>\n");
    EXPECT_EQ(good.error, "");
    // Counts svg, g and rect. It is fatal because the next line reads the first element.
    ASSERT_EQ(good.elements.size(), 3u);
    EXPECT_EQ(good.elements[0].attributes.at("viewBox"), "0 0 8 8");
}

}  // namespace
