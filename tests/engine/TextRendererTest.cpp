/*
 * Checks how a tree of scene elements is written out as plain text, and how the numbers printed
 * before buttons lead back to them. The fixture builds one card from a JSON template and records
 * the taps of its three buttons. The tests render the card, press keys, change the elements and
 * render again, since the keys come from the latest rendering. The progress bar's rounding is
 * checked without a scene.
 */
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/TextLabel.h"
#include "engine/TextRenderer.h"
#include "tests/engine/TemplateFixture.h"

namespace Tarvic::Engine {
namespace {

// Among the ordinary elements are ones that must leave no line: an inactive one, an empty text and
// pictures hidden in the terminal. The newline in Description must come out as a space, and
// CloseButton has no label, so its name is printed.
constexpr const char* CardJson = R"json({
  "name": "Card",
  "image": {"style": "card"},
  "children": [
    {"name": "Title", "text": "Fire making"},
    {"name": "Icon", "image": {"picture": "Sprites/GameElements/TechCategory/science"}},
    {"name": "Lock", "image": {"colour": "#000000"}, "terminal": {"glyph": "(locked)"}},
    {"name": "Description", "text": "Keep the fire\nthrough the night", "children": [
      {"name": "Note", "text": "a note under the description"}]},
    {"name": "Hidden", "active": false, "text": "never shown"},
    {"name": "Decoration", "image": {"picture": "Sprites/UI/nothing"}, "terminal": {"hidden": true}},
    {"name": "Empty", "text": ""},
    {"name": "Bar", "children": [
      {"name": "Back", "image": {"style": "barBack"}, "terminal": {"hidden": true}},
      {"name": "progress", "image": {"style": "barFill", "fill": 0.5}},
      {"name": "percentText", "text": "50/100"}]},
    {"name": "Buttons", "row": {}, "children": [
      {"name": "ResearchButton", "button": true, "children": [{"name": "Label", "text": "Research"}]},
      {"name": "Locked", "button": {"interactable": false}, "children": [{"name": "L", "text": "Wait"}]},
      {"name": "CloseButton", "button": true}]}
  ]})json";

class TextRendererTest : public Testing::TemplateFixture {
protected:
    void SetUp() override {
        TemplateFixture::SetUp();
        Templates::Define("card", CardJson);
        card = Templates::Instantiate("card", scene.Root());
        ASSERT_NE(card, nullptr);
        // The names are string literals, so the pointer captured by each tap handler stays valid
        // for the whole test.
        for (const char* name : {"ResearchButton", "Locked", "CloseButton"})
            Button(name).SetOnTap([this, name] { taps.push_back(name); });
    }
    Engine::Button& Button(const char* name) {
        SceneObject* element = card->FindDescendant(name);
        auto* button = element != nullptr ? element->GetComponent<Engine::Button>() : nullptr;
        // Throwing fails the test with the missing name, and lets the helper return a reference
        // that callers need not check.
        if (button == nullptr)
            throw std::logic_error(std::string("no button ") + name);
        return *button;
    }

    SceneObject* card = nullptr;
    TextRenderer renderer;
    std::vector<std::string> taps;
};

// Only buttons that can be pressed use up a number: Research gets 1, Wait shows a dash and
// CloseButton gets 2. So key 3 finds nothing though the card has three buttons, and pressing 7
// records no tap.
TEST_F(TextRendererTest, ShownElementsInTreeOrderWithKeysForButtons) {
    EXPECT_EQ(renderer.Render(scene.Root()),
              "Fire making\n"
              "<science>\n"
              "(locked)\n"
              "Keep the fire through the night\n"
              "  a note under the description\n"
              "[#####-----] 50/100\n"
              "[1] Research [-] Wait [2] CloseButton\n");
    ASSERT_EQ(renderer.Keys().size(), 2u);
    EXPECT_EQ(renderer.ButtonForKey(1), &Button("ResearchButton"));
    EXPECT_EQ(renderer.ButtonForKey(3), nullptr);
    EXPECT_TRUE(renderer.Press(2));
    EXPECT_FALSE(renderer.Press(7));
    EXPECT_EQ(taps, std::vector<std::string>{"CloseButton"});
}

// Switching off Description takes its child note away as well. Swapping which button is
// interactable moves key 1 from Research to Wait, while CloseButton keeps 2.
TEST_F(TextRendererTest, FollowsWhatIsShownNow) {
    card->FindChild("Lock")->SetActive(false);
    card->FindChild("Description")->SetActive(false);
    Part<Image>(*card, "Bar/progress").SetFill(1.0f);
    Part<TextLabel>(*card, "Bar/percentText").SetText("100/100");
    Button("ResearchButton").SetInteractable(false);
    Button("Locked").SetInteractable(true);
    EXPECT_EQ(renderer.Render(*card),
              "Fire making\n"
              "<science>\n"
              "[##########] 100/100\n"
              "[-] Research [1] Wait [2] CloseButton\n");
    EXPECT_EQ(renderer.ButtonForKey(1), &Button("Locked"));

    card->SetActive(false);
    // A rendering that shows nothing must also drop the keys of the one before, or a key could
    // still press a button no longer shown.
    EXPECT_EQ(renderer.Render(scene.Root()), "");
    EXPECT_TRUE(renderer.Keys().empty());
}

// A fill is scaled to ten cells: 0.04 gives 0.4 and rounds to none, 0.05 gives 0.5 and rounds up
// to one, 0.99 gives 9.9 and fills all ten. Values outside 0 to 1 are clamped, and NaN counts as
// empty.
TEST(TextRendererBarTest, FillsRoundToTheNearestCellAndStayInRange) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "[----------]"},  {0.04f, "[----------]"},         {0.05f, "[#---------]"},
        {0.5f, "[#####-----]"},  {0.99f, "[##########]"},         {1.7f, "[##########]"},
        {-2.0f, "[----------]"}, {std::nanf(""), "[----------]"},
    };
    for (const auto& [fill, bar] : cases)
        EXPECT_EQ(TextRenderer::Bar(fill), bar) << fill;
}

}  // namespace
}  // namespace Tarvic::Engine
