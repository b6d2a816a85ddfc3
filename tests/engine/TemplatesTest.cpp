#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Button.h"
#include "engine/HorizontalRow.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/LayoutEngine.h"
#include "engine/TemplateData.h"
#include "engine/TerminalHint.h"
#include "engine/TextLabel.h"
#include "engine/View.h"
#include "tests/engine/TemplateFixture.h"

namespace Tarvic::Engine {
namespace {

using ::testing::HasSubstr;

// Stands for a view that a template brings along by its registered name. Its static count lets
// TestCard see whether the bar inside it was bound earlier.
class TestBar : public View {
public:
    Image* progress = nullptr;
    TextLabel* percentText = nullptr;
    static int created;

protected:
    void BindElements(TemplateBinding& binding) override {
        binding.Bind("progress", progress).Bind("percentText", percentText);
    }
    void OnBound() override { ++created; }
};
int TestBar::created = 0;

// Binds one element of each kind: components, a bare element and a nested view.
class TestCard : public View {
public:
    TextLabel* Title = nullptr;
    Image* Icon = nullptr;
    SceneObject* Lock = nullptr;
    Button* ResearchButton = nullptr;
    TestBar* Progress = nullptr;
    // Stays -1 until the card is bound; after that, 0 would mean that the card was bound before
    // its bar.
    int barsBoundFirst = -1;

protected:
    void BindElements(TemplateBinding& binding) override {
        // The type of the pointer decides what is asked for: a component type must be present on
        // the named element, while SceneObject takes the element itself. A name with a slash, such
        // as "Buttons/ResearchButton", gives the way down to it.
        binding.Bind("Title", Title)
            .Bind("Icon", Icon)
            .Bind("Lock", Lock)
            .Bind("Buttons/ResearchButton", ResearchButton)
            .BindView("Progress", Progress);
    }
    void OnBound() override { barsBoundFirst = TestBar::created; }
};

// Asks for what the card does not have.
class WrongCard : public View {
public:
    bool destroyedSafely = false;

protected:
    // Fails in two ways: Subtitle and Buttons/Nope do not exist, while Title exists but carries no
    // Button. The chain goes on after a failure, so that one message can list all three.
    void BindElements(TemplateBinding& binding) override {
        TextLabel* subtitle = nullptr;
        Button* title = nullptr;
        SceneObject* nope = nullptr;
        binding.Bind("Subtitle", subtitle).Bind("Title", title).Bind("Buttons/Nope", nope);
    }
    void OnDestroy() override { destroyedSafely = true; }
};

class TemplatesTest : public Testing::TemplateFixture {
protected:
    void SetUp() override {
        TemplateFixture::SetUp();
        // The count is static and would otherwise carry over from an earlier test, upsetting the
        // exact value compared in the first one.
        TestBar::created = 0;
        // Comes after the base SetUp(), which resets Templates. Registration ties the name to the
        // class, so that a template can ask for it in its "components" list.
        Templates::RegisterComponent<TestBar>("TestBar");
    }
};

TEST_F(TemplatesTest, BuildsTheTreeWithWidgetsStyleIncludesAndData) {
    SceneObject& parent = scene.CreateObject("CardPlace");
    TestCard* card = Templates::Create<TestCard>("test/Card", parent);
    // The streamed part is evaluated only when the assertion fails, so back() is not called on an
    // empty log in a passing run.
    ASSERT_NE(card, nullptr) << LogLines().Lines().back().text;
    SceneObject& root = card->Owner();
    EXPECT_EQ(root.Name(), "Card");  // the file's name
    EXPECT_EQ(root.Parent(), &parent);

    const Style& style = Templates::GetStyle();
    ASSERT_NE(card->Title, nullptr);
    EXPECT_EQ(card->Title->Text(), "Fire");
    EXPECT_EQ(card->Title->TextColour(), style.PaletteColour("ink"));
    EXPECT_EQ(card->Title->FontSize(), style.FontSize("title"));
    EXPECT_TRUE(card->Title->Bold());
    EXPECT_EQ(card->Title->Alignment(), TextAlign::Center);

    ASSERT_NE(card->Icon, nullptr);
    EXPECT_FALSE(card->Icon->Picture().IsPlaceholder());
    EXPECT_EQ(card->Icon->Picture().assetPath, "Sprites/GameElements/TechCategory/science");
    // This picture sits on the card's root element itself, not on a child, and takes its tint from
    // the palette.
    const Image* panel = root.GetComponent<Image>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Tint(), style.PaletteColour("card"));
    EXPECT_FLOAT_EQ(panel->CornerRadius(), 18);

    ASSERT_NE(card->Lock, nullptr);
    // Bound although it is switched off: binding does not skip inactive elements.
    EXPECT_FALSE(card->Lock->IsActiveSelf());
    EXPECT_EQ(Part<TerminalHint>(root, "Lock").Glyph(), "(locked)");
    ASSERT_NE(card->ResearchButton, nullptr);
    EXPECT_NE(root.FindChild("Buttons")->GetComponent<HorizontalRow>(), nullptr);

    // The included bar, renamed, with its registered view bound before the card's.
    ASSERT_NE(card->Progress, nullptr);
    EXPECT_EQ(&card->Progress->Owner(), root.FindChild("Progress"));
    // One bar had been bound when the card's own OnBound ran, so a view may use its nested views
    // there.
    EXPECT_EQ(card->barsBoundFirst, 1);
    EXPECT_TRUE(card->Progress->progress->IsFilled());
    EXPECT_EQ(card->Progress->progress->Fill(), 0.0f);

    // Values are read back as strings, also those that look like a number or a flag, and a key
    // that is absent gives nullopt, not an empty string.
    const auto* data = root.FindChild("Tab")->GetComponent<TemplateData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Get("category"), "science");
    EXPECT_EQ(data->Get("order"), "2");
    EXPECT_EQ(data->Get("default"), "true");
    EXPECT_EQ(data->Get("missing"), std::nullopt);

    // The computed rectangles are in screen coordinates, not relative to the parent. The card
    // spans x 60 to 660 and y 100 to 500; Progress at x 80 is thus 20 inside its left edge, and
    // its right edge, 80 + 560 = 640, is 20 inside the other. The button at 70, 410 lies 10 right
    // of and 310 below the card's corner.
    LayoutEngine::Compute(scene.Root(), 720, 1280);
    EXPECT_EQ(root.GetComponent<Layout>()->ComputedRect(), (Rect{60, 100, 600, 400}));
    EXPECT_EQ(root.FindChild("Progress")->GetComponent<Layout>()->ComputedRect(),
              (Rect{80, 320, 560, 40}));
    EXPECT_EQ(card->ResearchButton->Owner().GetComponent<Layout>()->ComputedRect(),
              (Rect{70, 410, 200, 80}));

    // A second instance is a copy of its own.
    TestCard* other = Templates::Create<TestCard>("test/Card", parent);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->Title, card->Title);
    EXPECT_EQ(parent.Children().size(), 2u);
    // An empty string here means that no error line about the template was logged.
    EXPECT_EQ(ErrorAbout("test/Card"), "");
}

TEST_F(TemplatesTest, AViewMissingElementsFailsAtCreationNamingEveryOne) {
    SceneObject& parent = scene.CreateObject("CardPlace");
    // The elements are built before the view is bound, so this failure comes late, with a tree
    // already under the parent.
    EXPECT_EQ(Templates::Create<WrongCard>("test/Card", parent), nullptr);
    const std::string error = ErrorAbout("test/Card");
    EXPECT_THAT(error, HasSubstr("WrongCard"));
    EXPECT_THAT(error, HasSubstr("missing element \"Subtitle\""));
    EXPECT_THAT(error, HasSubstr("element \"Title\" has no Button"));
    EXPECT_THAT(error, HasSubstr("missing element \"Buttons/Nope\""));

    // Nothing of the failed view is left shown, and it goes with the frame.
    ASSERT_EQ(parent.Children().size(), 1u);
    // Destroy() only marks the object: it stays among the children, with its components, until
    // Step(). FindChild already passes over it, which is why it has to be taken from Children()
    // here.
    SceneObject& failed = *parent.Children().front();
    EXPECT_TRUE(failed.IsDestroyed());
    EXPECT_EQ(parent.FindChild("Card"), nullptr);
    const WrongCard* view = failed.GetComponent<WrongCard>();
    ASSERT_NE(view, nullptr);
    scene.Step();
    EXPECT_TRUE(parent.Children().empty());
}

TEST_F(TemplatesTest, AMissingOrCorruptFileGivesOneClearLineAndNothingBuilt) {
    SceneObject& parent = scene.CreateObject("Place");
    // Unlike a failed binding, unreadable text leaves nothing under the parent, not even a
    // destroyed element waiting for Step().
    EXPECT_EQ(Templates::Instantiate("test/Broken", parent), nullptr);
    EXPECT_THAT(ErrorAbout("test/Broken"), HasSubstr("not valid JSON"));
    EXPECT_EQ(Templates::Create<TestCard>("test/Nowhere", parent), nullptr);
    EXPECT_THAT(ErrorAbout("test/Nowhere"), HasSubstr("no such template"));
    EXPECT_TRUE(parent.Children().empty());
    // Check() takes no parent and returns its finding, where an empty string means that the
    // template is valid.
    EXPECT_THAT(Templates::Check("test/Broken"), HasSubstr("not valid JSON"));
    EXPECT_EQ(Templates::Check("test/Card"), "");
}

// One template to refuse and a fragment its error must contain. The JSON is a std::string because
// some cases are generated, one of them 100'000 characters long.
struct BrokenCase {
    const char* what;
    std::string json;
    const char* error;
};

// Wraps an empty element in the given number of "children" lists: a depth of 1 gives {"children":
// [{}]}. The brackets balance at any depth, so the text is valid JSON and can be refused for its
// nesting alone.
std::string Nested(int depth) {
    std::string json;
    for (int i = 0; i < depth; ++i)
        json += R"({"children": [)";
    json += "{}";
    for (int i = 0; i < depth; ++i)
        json += "]}";
    return json;
}

TEST_F(TemplatesTest, BrokenTemplatesAreRefusedWithTheirPlace) {
    const BrokenCase cases[] = {
        {"truncated", R"({"children": [)", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"not an object", "[1, 2]", "must be an object"},
        {"unknown key", R"({"children": [{"name": "A", "colr": 1}]})",
         "children[0] (A).colr: unknown key"},
        {"wrong type below a named element",
         R"({"children": [{}, {"name": "Icon", "image": {"colour": 3}}]})",
         "children[1] (Icon).image.colour: must be a string"},
        {"unknown colour", R"({"text": {"colour": "inkk"}})", "\"inkk\" is neither a palette"},
        {"short hex", R"({"image": {"colour": "#12345"}})", "\"#12345\" is neither"},
        {"unknown text style", R"({"text": {"style": "fancy"}})", "no text style named \"fancy\""},
        {"unknown panel", R"({"image": {"style": "fancy"}})", "no panel style named \"fancy\""},
        {"unknown font size", R"({"text": {"fontSize": "mega"}})", "no font size named \"mega\""},
        {"zero font size", R"({"text": {"fontSize": 0}})", "must be above 0"},
        {"unknown anchor", R"({"layout": {"anchor": "middle-ish"}})",
         "layout.anchor: must be one of stretch, top-left, top,"},
        {"unknown alignment", R"({"text": {"align": "justify"}})",
         "text.align: must be one of left, center, right"},
        {"offsets and size", R"({"layout": {"size": [1, 1], "offsetMin": [0, 0]}})",
         "either position/size or offsetMin/offsetMax"},
        {"short pair", R"({"layout": {"size": [1]}})", "must be [x, y]"},
        {"huge number", R"({"layout": {"size": [1e30, 1]}})",
         "layout.size[0]: must be from -10000000 to 10000000"},
        {"fill beyond a whole bar", R"({"image": {"fill": 1.5}})",
         "image.fill: must be from 0 to 1"},
        {"wrong type", R"({"active": "yes"})", "active: must be true or false"},
        {"children not a list", R"({"children": {"name": "A"}})", "must be a list of elements"},
        {"child not an object", R"({"children": [[[[1]]]]})", "must be an object"},
        {"two containers", R"({"list": {}, "row": {}})", "at most one of list, row, grid and flow"},
        {"a text fit below 0", R"({"flow": {"fitText": -1}})", "flow.fitText: must be 0 or more"},
        {"a flow aligned right", R"({"flow": {"align": "right"}})", "flow.align: must be"},
        {"empty cells", R"({"grid": {"cell": [0, 10]}})", "grid.cell: must be above 0"},
        {"fractional columns", R"({"grid": {"columns": 1.5}})", "whole number"},
        {"button false", R"({"button": false})", "leave the button out"},
        {"unknown component", R"({"children": [{"name": "X", "components": ["Nobody"]}]})",
         "unknown component \"Nobody\""},
        {"include of nothing", R"({"include": "test/Nowhere"})", "cannot include \"test/Nowhere\""},
        {"include with a widget", R"({"include": "test/Bar", "text": "x"})",
         "cannot be given with \"include\""},
        {"too deep", Nested(60), "nested deeper than"},
        {"deep brackets", std::string(100'000, '['), "not valid JSON"},
    };
    SceneObject& parent = scene.CreateObject("Place");
    int index = 0;
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "broken/" + std::to_string(index++);
        Templates::Define(name, c.json);
        EXPECT_EQ(Templates::Instantiate(name, parent), nullptr);
        EXPECT_THAT(ErrorAbout(name), HasSubstr(c.error));
        EXPECT_THAT(Templates::Check(name), HasSubstr(c.error));
    }
    EXPECT_TRUE(parent.Children().empty());
}

TEST_F(TemplatesTest, IncludeLoopsAreCaught) {
    // Accepted although loop/B is not defined yet: includes are followed when a template is built
    // or checked. The loop is then entered once from each end.
    Templates::Define("loop/A", R"({"children": [{"include": "loop/B"}]})");
    Templates::Define("loop/B", R"({"children": [{"include": "loop/A"}]})");
    EXPECT_EQ(Templates::Instantiate("loop/A", scene.Root()), nullptr);
    EXPECT_THAT(ErrorAbout("loop/A"), HasSubstr("includes itself"));
    EXPECT_THAT(Templates::Check("loop/B"), HasSubstr("includes itself"));
}

TEST_F(TemplatesTest, AComponentThatThrowsWhileBeingCreatedFailsOnlyThatView) {
    // Throws an ordinary exception from inside the build, which must come out as a null result and
    // a logged line instead of passing through Instantiate().
    struct Exploding : Component {
        void OnCreate() override { throw std::runtime_error("boom"); }
    };
    Templates::RegisterComponent<Exploding>("Exploding");
    Templates::Define("exploding", R"({"children": [{"name": "X", "components": ["Exploding"]}]})");
    EXPECT_EQ(Templates::Instantiate("exploding", scene.Root()), nullptr);
    EXPECT_THAT(ErrorAbout("exploding"), HasSubstr("boom"));
    // Lets go of elements that were built before the throw and are only marked as destroyed.
    scene.Step();
    EXPECT_TRUE(scene.Root().Children().empty());
}

TEST_F(TemplatesTest, BindingFindsTheNearestElementAndRefusesAmbiguousNames) {
    // Name occurs twice at the same depth, Title at two different depths, and Only once, three
    // levels down. These are the three situations a search by bare name has to tell apart.
    Templates::Define("twins", R"({"children": [
        {"name": "Left", "children": [{"name": "Name", "text": "left"}]},
        {"name": "Right", "children": [{"name": "Name", "text": "right"}]},
        {"name": "Deep", "children": [{"name": "Inner", "children": [{"name": "Only", "text": "x"}]}]},
        {"name": "Title", "text": "top"},
        {"name": "Box", "children": [{"name": "Title", "text": "nested"}]}]})");
    SceneObject* root = Templates::Instantiate("twins", scene.Root());
    ASSERT_NE(root, nullptr);
    TemplateBinding binding(*root, "Twins");
    TextLabel* title = nullptr;
    TextLabel* only = nullptr;
    TextLabel* right = nullptr;
    TextLabel* name = nullptr;
    // Title is a direct child of the root and also a child of Box; the path Right/Name avoids the
    // clash between the two Name elements.
    binding.Bind("Title", title).Bind("Only", only).Bind("Right/Name", right);
    EXPECT_TRUE(binding.Ok()) << binding.Message();
    EXPECT_EQ(title->Text(), "top");  // the shallowest wins
    EXPECT_EQ(only->Text(), "x");
    EXPECT_EQ(right->Text(), "right");
    // Left/Name and Right/Name are equally near, so neither is chosen and the pointer stays null.
    // A later failure also spoils a binding that was fine so far, and Check() turns it into an
    // exception.
    binding.Bind("Name", name);
    EXPECT_FALSE(binding.Ok());
    EXPECT_EQ(name, nullptr);
    EXPECT_THAT(binding.Message(), HasSubstr("\"Name\" is not unique"));
    EXPECT_THROW(binding.Check(), TemplateError);
}

TEST_F(TemplatesTest, TheGameStyleFileLoadsCleanly) {
    // Nothing is defined under "style" in this test, so the style is read from the folders set up
    // by the fixture. A clean load logs nothing at all.
    const Style& style = Templates::GetStyle();
    EXPECT_TRUE(LogLines().Lines().empty()) << LogLines().Lines().front().text;
    // Effect colours of the screens.
    EXPECT_EQ(style.PaletteColour("effectGood"), (Colour{127, 198, 164, 255}));
    EXPECT_EQ(style.PaletteColour("effectBad"), (Colour{214, 87, 128, 255}));
    EXPECT_NE(style.TextStyle("default"), nullptr);
}

TEST_F(TemplatesTest, ABrokenStyleFileIsReportedAndLeavesAnEmptyStyle) {
    // Defined before the first GetStyle() of the test, so that this text is used in place of the
    // file.
    Templates::Define("style", R"({"colours": {"ink": "black"}})");
    const Style& style = Templates::GetStyle();
    EXPECT_EQ(style.PaletteColour("ink"), std::nullopt);
    EXPECT_THAT(ErrorAbout("style"), HasSubstr("colours.ink: must be #RRGGBB"));
    // Literal colours still work; palette names then fail with a clear line.
    Templates::Define("plain", R"({"text": {"colour": "#102030"}})");
    // The colour is written out as #RRGGBB and needs no palette, so it works with the empty style
    // as well.
    EXPECT_NE(Templates::Instantiate("plain", scene.Root()), nullptr);
}

TEST_F(TemplatesTest, KeysStartingWithAnUnderscoreAreCommentsInEveryObject) {
    // Unknown keys are normally refused, so the build succeeds only if the underscore keys are
    // skipped at every level used here, down to the terminal settings of a child.
    Templates::Define("commented", R"({"_about": "a card",
        "layout": {"_note": "fixed", "size": [10, 20]},
        "text": {"_note": "title", "text": "Hi"},
        "data": {"_note": "not a value", "kind": "x"},
        "children": [{"_note": "child", "name": "Child", "terminal": {"_": "", "glyph": "*"}}]})");
    SceneObject* root = Templates::Instantiate("commented", scene.Root());
    ASSERT_NE(root, nullptr) << LogLines().Lines().back().text;
    EXPECT_EQ(root->GetComponent<TextLabel>()->Text(), "Hi");
    EXPECT_EQ(root->GetComponent<Layout>()->Size(), (Vec2{10, 20}));
    // Only "kind" counts as a value; 2 would mean that the note had been stored as data.
    EXPECT_EQ(root->GetComponent<TemplateData>()->Values().size(), 1u);
    EXPECT_EQ(Part<TerminalHint>(*root, "Child").Glyph(), "*");

    std::string error;
    // Under "colours" the note is an empty string, which is no valid colour: parsing would fail if
    // the key were not skipped.
    const auto style = Style::Parse(R"({"_about": "", "colours": {"_note": "", "ink": "#000000"},
        "textStyles": {"title": {"_note": "", "colour": "ink"}}})",
                                    error);
    ASSERT_TRUE(style.has_value()) << error;
    EXPECT_EQ(style->PaletteColour("_note"), std::nullopt);
    // The palette name was resolved while parsing, and the alpha missing from "#000000" became
    // 255.
    EXPECT_EQ(style->TextStyle("title")->colour, (Colour{0, 0, 0, 255}));
}

TEST(StyleTest, ABrokenStyleSaysWhereInTheSameWordsAsTemplates) {
    // Each pair holds a style text and the beginning of its error. Places are written as a path of
    // keys: in "textStyles.t.fontSize", t is the name of the style itself.
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "must be an object"},
        {R"({"colors": {}})", "colors: unknown key"},
        {R"({"colours": {"ink": "black"}})", "colours.ink: must be #RRGGBB or #RRGGBBAA"},
        {R"({"fontSizes": {"body": "big"}})", "fontSizes.body: must be a number"},
        {R"({"fontSizes": {"body": 0}})", "fontSizes.body: must be above 0"},
        {R"({"textStyles": {"t": {"fontSize": 0}}})", "textStyles.t.fontSize: must be above 0"},
        {R"({"textStyles": {"t": {"fontSize": "huge"}}})",
         "textStyles.t.fontSize: no font size named \"huge\""},
        {R"({"textStyles": {"t": {"colour": "nope"}}})",
         "textStyles.t.colour: \"nope\" is neither a palette colour nor #RRGGBB[AA]"},
        {R"({"textStyles": {"t": {"align": "justify"}}})",
         "textStyles.t.align: must be one of left, center, right"},
        {R"({"panels": {"p": {"radius": 1e9}}})",
         "panels.p.radius: must be from -10000000 to 10000000"},
        {R"({"panels": {"p": {"shadow": 1}}})", "panels.p.shadow: unknown key"},
        {R"({"colours": )", "not valid JSON"},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        std::string error;
        EXPECT_EQ(Style::Parse(json, error), std::nullopt);
        // Stricter than looking for a fragment: the place must come first, with no words before
        // it.
        EXPECT_THAT(error, ::testing::StartsWith(expected));
    }
}

// An expected nullopt marks a text that must be refused.
struct ColourCase {
    const char* text;
    std::optional<Colour> expected;
};

TEST(ColourTest, ParsesHexWithOptionalAlpha) {
    // Two hex digits make one channel: 7F is 127, C6 is 198 and A4 is 164. Without a fourth pair
    // alpha is 255; with "80" it is 128. Digits may be in lower case. Refused are a missing #,
    // counts of 5 or 7 digits, letters beyond F and a trailing space.
    const ColourCase cases[] = {
        {"#7FC6A4", Colour{127, 198, 164, 255}},
        {"#d65780ff", Colour{214, 87, 128, 255}},
        {"#00000080", Colour{0, 0, 0, 128}},
        {"7FC6A4", std::nullopt},
        {"#7FC6A", std::nullopt},
        {"#7FC6A4F", std::nullopt},
        {"#GGGGGG", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#12345678 ", std::nullopt},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Colour::Parse(c.text), c.expected);
    }
    // Alpha is written even when it is 255, so the result has eight digits though "#7FC6A4" would
    // parse to the same colour.
    EXPECT_EQ((Colour{127, 198, 164, 255}).ToHex(), "#7FC6A4FF");
    // Small values need their leading zeros, as in 01 for 1, or the text could not be parsed back.
    EXPECT_EQ(Colour::Parse(Colour{1, 2, 3, 4}.ToHex()), (Colour{1, 2, 3, 4}));
}

}  // namespace
}  // namespace Tarvic::Engine
