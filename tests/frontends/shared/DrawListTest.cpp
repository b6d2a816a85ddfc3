#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Spoken.h"
#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "engine/TextScale.h"
#include "frontends/shared/DrawList.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Frontends::Shared {
namespace {

using Kind = DrawStep::Kind;

// A back end with no font or pictures of its own: each glyph is half its
// pixel size wide, a line 1.25 sizes high; wrapped text breaks anywhere.
// Pictures are drawable unless told otherwise, and cover all they are drawn
// on when asked to.
class FakeBackend : public DrawBackend {
public:
    TextSize MeasureText(std::string_view text, bool, int pixelSize, int wrapWidth,
                         Engine::TextAlign, Engine::Colour) override {
        ++measured;
        const int glyph = std::max(1, pixelSize / 2);
        const int line = pixelSize * 5 / 4;
        if (wrapWidth <= 0 && text.find('\n') != std::string_view::npos) {
            // Broken lines: the widest one, one line each.
            int widest = 0;
            int lines = 0;
            std::size_t start = 0;
            while (start <= text.size()) {
                std::size_t end = text.find('\n', start);
                if (end == std::string_view::npos)
                    end = text.size();
                widest = std::max(widest, static_cast<int>(end - start) * glyph);
                ++lines;
                start = end + 1;
            }
            return {widest, lines * line};
        }
        const int length = static_cast<int>(text.size()) * glyph;
        if (wrapWidth <= 0 || length <= wrapWidth)
            return {length, line};
        const int perLine = std::max(1, wrapWidth / glyph);
        const int lines = (static_cast<int>(text.size()) + perLine - 1) / perLine;
        return {perLine * glyph, lines * line};
    }
    PictureInfo PreparePicture(const std::filesystem::path& file, int width, int height) override {
        if (pendingPictures) {
            PictureInfo info;
            info.pending = true;
            return info;
        }
        if (!drawablePictures || file.empty())
            return {};
        return {true, opaquePictures, width, height};
    }
    int measured = 0;
    bool opaquePictures = false;
    bool drawablePictures = true;
    bool pendingPictures = false;
};

class DrawListTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        Engine::Templates::Reset();
    }
    void TearDown() override {
        Engine::Templates::Reset();
        TestEnvironment::TearDown();
    }

    Engine::SceneObject& Build(const std::string& json) {
        Engine::Templates::Define("t", json);
        Engine::SceneObject* root = Engine::Templates::Instantiate("t", scene.Root());
        if (root == nullptr)
            throw std::logic_error("template did not build");
        return *root;
    }
    // The steps of a fresh walk at the reference size (one output pixel a unit).
    const std::vector<DrawStep>& Walk(int width = 720, int height = 1280) {
        list.Collect(scene, width, height);
        return list.Steps();
    }
    static std::vector<const DrawStep*> OfKind(const std::vector<DrawStep>& steps, Kind kind) {
        std::vector<const DrawStep*> found;
        for (const DrawStep& step : steps) {
            if (step.kind == kind)
                found.push_back(&step);
        }
        return found;
    }

    Engine::Scene scene;
    FakeBackend backend;
    DrawList list{backend, DrawStyle{}};
};

TEST_F(DrawListTest, EachElementBecomesStepsAtItsPixelsInTreeOrder) {
    Build(R"({"name": "Root", "image": {"colour": "#204060"}, "children": [
      {"name": "Panel", "layout": {"anchor": "top-left", "position": [40, 40], "size": [640, 200]},
       "image": {"colour": "#C03020", "radius": 20},
       "children": [{"name": "Title", "text": {"text": "Tarvic", "fontSize": 40,
                                               "align": "center", "bold": true}}]},
      {"name": "Bar", "layout": {"anchor": "top-left", "position": [40, 300], "size": [640, 40]},
       "image": {"colour": "#10A010", "fill": 0.25}},
      {"name": "Icon", "layout": {"anchor": "top-left", "position": [40, 380], "size": [100, 50]},
       "image": {"picture": "Sprites/GameElements/Resource/wood", "fill": 0.5}},
      {"name": "Hidden", "active": false, "image": {"colour": "#FF00FF"}}]})");
    const auto& steps = Walk();
    // The screen's own colour is covered whole by the root's panel.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].kind, Kind::Fill);
    EXPECT_EQ(steps[0].rect, (PixelRect{0, 0, 720, 1280}));
    EXPECT_EQ(steps[0].colour, (Engine::Colour{0x20, 0x40, 0x60, 255}));
    EXPECT_EQ(steps[1].rect, (PixelRect{40, 40, 640, 200}));
    EXPECT_EQ(steps[1].radius, 20);
    // "Tarvic" at 40 px: 6 glyphs of 20, centred in the panel, 50 high.
    EXPECT_EQ(steps[2].kind, Kind::Text);
    EXPECT_EQ(steps[2].content, "Tarvic");
    EXPECT_TRUE(steps[2].bold);
    EXPECT_EQ(steps[2].PixelSize(), 40);
    EXPECT_EQ(steps[2].rect, (PixelRect{300, 115, 120, 50}));
    // A bar shows the filled part of its element.
    EXPECT_EQ(steps[3].rect, (PixelRect{40, 300, 160, 40}));
    // A picture is asked for at its element's size and shows its filled part.
    EXPECT_EQ(steps[4].kind, Kind::Picture);
    EXPECT_NE(steps[4].content.find("wood"), std::string::npos);
    EXPECT_EQ(steps[4].width, 100);
    EXPECT_EQ(steps[4].height, 50);
    EXPECT_EQ(steps[4].rect, (PixelRect{40, 380, 50, 50}));
    EXPECT_EQ(steps[4].source, (PixelRect{0, 0, 50, 50}));
    EXPECT_EQ(list.LastStats().texts, 1);
    EXPECT_EQ(list.LastStats().pictures, 1);
}

TEST_F(DrawListTest, ScaledToTheOutputWithTheScreenBetweenBars) {
    Build(
        R"({"name": "Box", "layout": {"anchor": "top-left", "position": [0, 0], "size": [360, 640]},
              "image": {"colour": "#C03020"}})");
    // Half the reference size, twice as wide: bars left and right.
    const auto& steps = Walk(720, 640);
    EXPECT_TRUE(list.Letterboxed(720, 640));
    EXPECT_EQ(list.Screen(), (PixelRect{180, 0, 360, 640}));
    EXPECT_EQ(steps.back().rect, (PixelRect{180, 0, 180, 320}));
    Walk(360, 640);
    EXPECT_FALSE(list.Letterboxed(360, 640));
}

TEST_F(DrawListTest, LeavesOutWhatIsClippedAwayOrHiddenUnderAnOpaqueStep) {
    Build(R"({"name": "Root", "children": [
      {"name": "Under", "layout": {"anchor": "top-left", "position": [100, 100], "size": [50, 50]},
       "image": {"colour": "#FF0000"}},
      {"name": "Clip", "layout": {"anchor": "top-left", "position": [0, 400], "size": [200, 100],
                                  "clip": true},
       "children": [
        {"name": "Cut", "layout": {"anchor": "top-left", "position": [100, 0], "size": [300, 100]},
         "image": {"colour": "#00FFFF", "radius": 10}},
        {"name": "Away", "layout": {"anchor": "top-left", "position": [300, 0], "size": [50, 50]},
         "image": {"colour": "#FFFF00"}}]},
      {"name": "Veil", "layout": {"anchor": "top-left", "position": [90, 90], "size": [70, 70]},
       "image": {"colour": "#000000"}},
      {"name": "Glass", "layout": {"anchor": "top-left", "position": [0, 600], "size": [720, 100]},
       "image": {"colour": "#00000080"}},
      {"name": "Picture", "layout": {"anchor": "top-left", "position": [0, 800], "size": [40, 40]},
       "image": {"picture": "Sprites/GameElements/Resource/wood"}},
      {"name": "OverPicture", "layout": {"anchor": "top-left", "position": [0, 800], "size": [40, 40]},
       "image": {"picture": "Sprites/GameElements/Resource/wood"}}]})");
    backend.opaquePictures = true;
    const auto& steps = Walk();
    auto has = [&](Engine::Colour colour) {
        return std::any_of(steps.begin(), steps.end(),
                           [&](const DrawStep& step) { return step.colour == colour; });
    };
    EXPECT_FALSE(has({255, 0, 0, 255}));    // under the black veil
    EXPECT_FALSE(has({255, 255, 0, 255}));  // wholly outside its clip
    EXPECT_TRUE(has({0, 0, 0, 128}));       // see-through hides nothing, and stays
    const auto cut = std::find_if(steps.begin(), steps.end(), [](const DrawStep& step) {
        return step.colour == Engine::Colour{0, 255, 255, 255};
    });
    ASSERT_NE(cut, steps.end());
    EXPECT_TRUE(cut->clipped);  // a rounded shape keeps its clip
    EXPECT_EQ(cut->clip, (PixelRect{0, 400, 200, 100}));
    // An opaque picture hides the one below it.
    EXPECT_EQ(OfKind(steps, Kind::Picture).size(), 1u);
}

TEST_F(DrawListTest, TextTooWideEndsWithAnEllipsisAtItsSizeAndWrappedTextBreaksOnWords) {
    Engine::SceneObject& root = Build(R"({"name": "Root", "children": [
      {"name": "Fits", "layout": {"anchor": "top-left", "position": [0, 0], "size": [100, 40]},
       "text": {"text": "abcd efgh", "fontSize": 20}},
      {"name": "Long", "layout": {"anchor": "top-left", "position": [0, 100], "size": [100, 40]},
       "text": {"text": "abcd efgh ijkl mnop", "fontSize": 20}},
      {"name": "Wrapped", "layout": {"anchor": "top-left", "position": [0, 200], "size": [100, 60]},
       "text": {"text": "abcd efgh ijkl mnop qrst uvwx", "fontSize": 20, "wrap": true,
                "valign": "top"}}]})");
    const auto texts = OfKind(Walk(), Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    // 9 glyphs of 10 in 100 px: as it is.
    EXPECT_EQ(texts[0]->content, "abcd efgh");
    EXPECT_EQ(texts[0]->PixelSize(), 20);
    // 19 glyphs: cut after a whole word, at its own size, never smaller.
    EXPECT_EQ(texts[1]->content, "abcd\xE2\x80\xA6");
    EXPECT_EQ(texts[1]->PixelSize(), 20);
    EXPECT_FALSE(texts[1]->clipped);
    // Wrapped: as many lines as the 60 px hold (25 px each, half a line of
    // slack), the last one cut on a word.
    EXPECT_EQ(texts[2]->content, "abcd efgh\nijkl\xE2\x80\xA6");
    EXPECT_EQ(texts[2]->PixelSize(), 20);
    EXPECT_EQ(texts[2]->rect, (PixelRect{0, 200, 90, 50}));
    EXPECT_EQ(list.LastStats().cutTexts, 2);
    // Each step knows what it draws.
    const Engine::SceneObject* longText = root.FindChild("Long");
    EXPECT_EQ(texts[1]->element, longText);
    EXPECT_EQ(texts[1]->label, longText->GetComponent<Engine::TextLabel>());
}

// At a larger text size a text takes the player's size where its element
// has the room, else the largest size at which it is whole (not cut, inside
// the element's height), and never less than the data file's size: there it
// is fitted as at normal size.
TEST_F(DrawListTest, LargerTextTakesTheSizeItsPlaceHoldsDownToTheDataFilesSize) {
    struct Case {
        const char* name;
        int percent;
        int width;
        int height;
        bool wrap;
        const char* text;
        int drawn;
        const char* shown;
    };
    // "Tarvic" at 40 (data): 6 glyphs of half the size (whole pixels), lines
    // 1.25 sizes high; the ellipsis is 3 glyphs to the fake.
    for (const Case& c : {
             Case{"room to grow", 150, 400, 100, false, "Tarvic", 60, "Tarvic"},
             Case{"as wide as it holds", 150, 150, 100, false, "Tarvic", 51, "Tarvic"},
             Case{"as high as it holds", 150, 400, 55, false, "Tarvic", 44, "Tarvic"},
             Case{"no room even at the data's size", 150, 100, 100, false, "Tarvic", 40,
                  "Ta\xE2\x80\xA6"},
             Case{"normal size takes its size", 100, 100, 100, false, "Tarvic", 40,
                  "Ta\xE2\x80\xA6"},
             // Two lines of 20-px glyphs at 41, three lines cut above it.
             Case{"wrapped, as many lines as it holds", 150, 100, 130, true, "aa bb cc", 41,
                  "aa bb\ncc"},
         }) {
        SCOPED_TRACE(c.name);
        Engine::TextScale::SetPercent(c.percent);
        Engine::Scene own;
        Engine::Templates::Define(c.name,
                                  R"({"name": "Text", "layout": {"anchor": "top-left", "size": [)" +
                                      std::to_string(c.width) + ", " + std::to_string(c.height) +
                                      R"(]}, "text": {"text": ")" + c.text +
                                      R"(", "fontSize": 40, "valign": "top", "wrap": )" +
                                      (c.wrap ? "true" : "false") + "}}");
        ASSERT_NE(Engine::Templates::Instantiate(c.name, own.Root()), nullptr);
        DrawList drawing{backend, DrawStyle{}};
        drawing.Collect(own, 720, 1280);
        const auto texts = OfKind(drawing.Steps(), Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->PixelSize(), c.drawn);
        EXPECT_EQ(texts[0]->content, c.shown);
    }
    Engine::TextScale::SetPercent(100);
}

// The names of a grid's tiles share one size: the least any of them takes.
TEST_F(DrawListTest, LargerNamesInTheTilesOfAGridShareOneSize) {
    Engine::TextScale::SetPercent(150);
    Build(R"({"name": "Root", "children": [{"name": "Tiles",
      "layout": {"anchor": "top-left", "size": [400, 100]}, "grid": {"cell": [200, 100]},
      "children": [
        {"name": "Short", "children": [{"name": "Name", "layout": {"anchor": "top-left",
         "size": [150, 100]}, "text": {"text": "Tarvic", "fontSize": 40}}]},
        {"name": "Long", "children": [{"name": "Name", "layout": {"anchor": "top-left",
         "size": [150, 100]}, "text": {"text": "Tarvics", "fontSize": 40}}]}]},
      {"name": "Alone", "layout": {"anchor": "top-left", "position": [0, 200], "size": [400, 100]},
       "text": {"text": "Tarvic", "fontSize": 40}}]})");
    const auto texts = OfKind(Walk(), Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    // Six glyphs fit 150 px up to 51, seven up to 43: both names at 43; a
    // text outside the grid keeps its own.
    EXPECT_EQ(texts[0]->PixelSize(), 43);
    EXPECT_EQ(texts[1]->PixelSize(), 43);
    EXPECT_EQ(texts[2]->PixelSize(), 60);
    Engine::TextScale::SetPercent(100);
}

TEST_F(DrawListTest, AMissingOrUndrawablePictureIsACrossedBox) {
    Build(R"({"name": "Root", "children": [
      {"name": "Missing", "layout": {"anchor": "top-left", "position": [0, 0], "size": [100, 100]},
       "image": {"picture": "Sprites/GameElements/Resource/noSuchThing"}},
      {"name": "Wood", "layout": {"anchor": "top-left", "position": [200, 0], "size": [100, 100]},
       "image": {"picture": "Sprites/GameElements/Resource/wood"}}]})");
    auto steps = Walk();
    EXPECT_EQ(OfKind(steps, Kind::Picture).size(), 1u);
    EXPECT_EQ(OfKind(steps, Kind::Stroke).size(), 1u);
    EXPECT_EQ(OfKind(steps, Kind::Line).size(), 2u);
    EXPECT_EQ(list.LastStats().placeholders, 1);
    backend.drawablePictures = false;  // the back end could not rasterise it
    steps = Walk();
    EXPECT_TRUE(OfKind(steps, Kind::Picture).empty());
    EXPECT_EQ(OfKind(steps, Kind::Line).size(), 4u);
    EXPECT_EQ(list.LastStats().placeholders, 2);
    // Still loading: nothing in its place yet, not a crossed box.
    backend.pendingPictures = true;
    steps = Walk();
    EXPECT_TRUE(OfKind(steps, Kind::Picture).empty());
    EXPECT_EQ(OfKind(steps, Kind::Line).size(), 2u);  // the missing file's cross only
    EXPECT_EQ(list.LastStats().placeholders, 1);
}

TEST_F(DrawListTest, ReportsAChangeOnlyWhenThePixelsWouldChange) {
    Engine::SceneObject& root = Build(R"({"name": "Root", "children": [
      {"name": "Bar", "layout": {"anchor": "top-left", "position": [0, 0], "size": [100, 10]},
       "image": {"colour": "#10A010", "fill": 0.5}},
      {"name": "Go", "layout": {"anchor": "top-left", "position": [0, 100], "size": [100, 50]},
       "image": {"colour": "#E08020"}, "button": true,
       "children": [{"name": "Label", "text": {"text": "Go"}}]}]})");
    auto& bar = *root.FindChild("Bar")->GetComponent<Engine::Image>();
    const auto* go = root.FindChild("Go")->GetComponent<Engine::Button>();
    auto update = [&] {
        const bool changed = list.Update(scene, 720, 1280);
        if (changed)
            list.Played();
        return changed;
    };
    EXPECT_TRUE(update());
    const int measured = backend.measured;
    EXPECT_FALSE(update());  // nothing moved: not even walked
    EXPECT_EQ(backend.measured, measured);
    bar.SetFill(0.502f);  // less than a pixel
    EXPECT_FALSE(update());
    EXPECT_EQ(list.UnchangedPictures(), 1u);
    bar.SetFill(0.6f);
    EXPECT_TRUE(update());
    list.SetFocus(go);
    EXPECT_TRUE(update());
    EXPECT_EQ(OfKind(list.Drawn(), Kind::Stroke).size(), 2u);  // the ring, dark and light
    EXPECT_FALSE(update());
    EXPECT_TRUE(list.Update(scene, 360, 640));  // another size
    // Not played (the output was lost): still a change at the next frame.
    EXPECT_TRUE(list.Update(scene, 360, 640));
    list.Played();
    EXPECT_FALSE(list.Update(scene, 360, 640));
    list.Invalidate();
    EXPECT_TRUE(list.Update(scene, 360, 640));
    list.Played();
    EXPECT_EQ(list.Draws(), 5u);
}

// The mirror a screen reader reads, written by the same walk: a screen and a
// pop-up on top of it, a button whose words say more than its label, a bar.
class DrawListMirrorTest : public DrawListTest {
protected:
    void SetUp() override {
        DrawListTest::SetUp();
        list.SetMirrored(true);
        Build(R"({"name": "Main", "children": [
          {"name": "Menu", "layout": {"anchor": "top-left", "position": [0, 1100], "size": [300, 100]},
           "button": true, "children": [{"name": "Label", "text": {"text": "TECHNOLOGIES"}}]},
          {"name": "Screen", "layout": {"anchor": "top-left", "position": [0, 0], "size": [720, 1000],
                                        "blocksTaps": true},
           "children": [
             {"name": "Title", "layout": {"anchor": "top-left", "position": [0, 0], "size": [720, 80]},
              "text": {"text": "Technologies"}},
             {"name": "Research", "layout": {"anchor": "top-left", "position": [0, 100], "size": [300, 80]},
              "button": true, "children": [{"name": "Label", "text": {"text": "RESEARCH"}}]},
             {"name": "Locked", "layout": {"anchor": "top-left", "position": [0, 200], "size": [300, 80]},
              "button": {"interactable": false},
              "children": [{"name": "Label", "text": {"text": "Not yet known"}}]},
             {"name": "Bar", "layout": {"anchor": "top-left", "position": [0, 300], "size": [600, 40]},
              "children": [{"name": "Fill", "image": {"colour": "#10A010", "fill": 0.4}},
                           {"name": "Points", "text": {"text": "4/10"}}]}]},
          {"name": "Popup", "active": false,
           "layout": {"anchor": "stretch", "blocksTaps": true},
           "children": [
             {"name": "Heading", "layout": {"anchor": "top-left", "position": [100, 400], "size": [500, 80]},
              "text": {"text": "Good Omens"}},
             {"name": "Close", "layout": {"anchor": "top-left", "position": [100, 600], "size": [200, 80]},
              "button": true, "children": [{"name": "Label", "text": {"text": "X"}}]}]}]})");
        Engine::SceneObject& main = *scene.Root().FindDescendant("Main");
        screen = main.FindChild("Screen");
        popup = main.FindChild("Popup");
        scene.Screens().Push(*screen, Engine::ScreenStack::Kind::Screen);
        scene.Screens().Push(*popup, Engine::ScreenStack::Kind::Popup);
        auto& spoken = screen->FindChild("Research")->AddComponent<Engine::Spoken>();
        spoken.SetName("Research Fire, 10 seconds");
        screen->FindChild("Locked")->AddComponent<Engine::Spoken>().SetState(
            "locked: needs Gathering");
    }

    // "role name" of each node, the nodes of a dialog indented under it.
    std::vector<std::string> Read() {
        Walk();
        std::vector<std::string> out;
        static constexpr const char* Roles[] = {"dialog", "text", "button", "progress", "say"};
        for (const MirrorNode& node : list.Mirror()) {
            std::string line = node.parent >= 0 ? "  " : "";
            line += Roles[static_cast<int>(node.role)];
            line += " " + node.name;
            if (!node.state.empty())
                line += " / " + node.state;
            if (node.role == MirrorNode::Role::Progress)
                line += " @" + std::to_string(static_cast<int>(node.value * 100.0f + 0.5f));
            if (node.modal)
                line += " (modal)";
            if (node.disabled)
                line += " (disabled)";
            if (node.focused)
                line += " (focused)";
            out.push_back(line);
        }
        return out;
    }

    Engine::SceneObject* screen = nullptr;
    Engine::SceneObject* popup = nullptr;
    const Engine::Button* focus = nullptr;
};

TEST_F(DrawListMirrorTest, AScreenIsADialogOfItsTextsButtonsAndBars) {
    const std::vector<std::string> expected = {
        // The menu lies outside the screen, below it.
        "button TECHNOLOGIES",
        "dialog Technologies",
        "  text Technologies",
        "  button Research Fire, 10 seconds",
        "  button Not yet known / locked: needs Gathering (disabled)",
        "  progress 4/10 @40",
    };
    EXPECT_EQ(Read(), expected);
}

TEST_F(DrawListMirrorTest, APopUpLeavesOutAllItCoversAndTheFocusIsMarked) {
    popup->SetActive(true);
    list.SetFocus(popup->FindChild("Close")->GetComponent<Engine::Button>());
    const std::vector<std::string> expected = {
        "dialog Good Omens (modal)",
        "  text Good Omens",
        "  button X (focused)",
    };
    EXPECT_EQ(Read(), expected);
    // Closed again: the screen is back, the focus gone with the pop-up.
    popup->SetActive(false);
    EXPECT_EQ(Read().size(), 6u);
}

TEST_F(DrawListMirrorTest, AnAnnouncementIsANodeOfItsOwnAndOffTheWalkWritesNone) {
    screen->FindChild("Bar")->AddComponent<Engine::Spoken>().Announce("Research of Fire has begun");
    const auto read = Read();
    EXPECT_NE(std::find(read.begin(), read.end(), "  say Research of Fire has begun"), read.end());
    list.SetMirrored(false);
    list.Invalidate();
    Walk();
    EXPECT_TRUE(list.Mirror().empty());
}

// The nodes are kept from walk to walk and written over: each walk must read
// as a list walked afresh would, and say whether it read anything new.
TEST_F(DrawListMirrorTest, AKeptMirrorReadsAsAFreshOneAndMovesOnlyWhenItReadsSomethingNew) {
    const auto fresh = [&] {
        DrawList other(backend, DrawStyle{});
        other.SetMirrored(true);
        other.SetFocus(focus);
        other.Collect(scene, 720, 1280);
        return other.Mirror();
    };
    auto* points = screen->FindDescendant("Points")->GetComponent<Engine::TextLabel>();
    auto* fill = screen->FindDescendant("Fill")->GetComponent<Engine::Image>();
    auto* research = screen->FindChild("Research")->GetComponent<Engine::Spoken>();
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"a bar's words", [&] { points->SetText("5/10"); }},
        {"a text drawn on two lines", [&] { points->SetText("5/10\nof Fire"); }},
        {"a bar by a whole hundredth", [&] { fill->SetFill(0.5f); }},
        {"a button's spoken name", [&] { research->SetName("Research Fire, 9 seconds"); }},
        {"a pop-up over it all", [&] { popup->SetActive(true); }},
        {"the focus in the pop-up",
         [&] {
             focus = popup->FindChild("Close")->GetComponent<Engine::Button>();
             list.SetFocus(focus);
         }},
        {"the pop-up gone", [&] { popup->SetActive(false); }},
        {"an announcement", [&] { research->Announce("Research of Fire has begun"); }},
        {"a longer spoken name, then a shorter one",
         [&] {
             research->SetName("Research Fire, 10 seconds, then more to read");
             Walk();
             research->SetName("Fire");
         }},
    };
    Walk();
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const std::uint64_t before = list.MirrorRevision();
        Walk();
        EXPECT_EQ(list.MirrorRevision(), before) << "nothing changed";
        change();
        Walk();
        EXPECT_NE(list.MirrorRevision(), before);
        EXPECT_EQ(list.Mirror(), fresh());
    }
    // Less than a hundredth of a bar reads the same.
    const std::uint64_t before = list.MirrorRevision();
    fill->SetFill(0.503f);
    Walk();
    EXPECT_EQ(list.MirrorRevision(), before);
    EXPECT_EQ(list.Mirror(), fresh());
}

TEST(PixelRectTest, SnappedNeighboursStillTouch) {
    const PixelRect left = PixelRect::Snap({10.4f, 0.0f, 20.3f, 5.5f});
    const PixelRect right = PixelRect::Snap({30.7f, 0.0f, 9.9f, 5.5f});
    EXPECT_EQ(left.Right(), right.x);
    EXPECT_EQ(left.x, 10);
    EXPECT_EQ(right.Right(), 41);
    EXPECT_EQ(left.h, 6);
    EXPECT_TRUE(PixelRect::Snap({5.0f, 5.0f, 0.2f, -3.0f}).Empty());
    EXPECT_EQ(PixelRect::Cover({10.4f, 0.5f, 20.3f, 5.0f}), (PixelRect{10, 0, 21, 6}));
    EXPECT_TRUE((PixelRect{0, 0, 10, 10}).Intersect({20, 20, 5, 5}).Empty());
    EXPECT_EQ((PixelRect{0, 0, 10, 10}).Intersect({5, -5, 10, 10}), (PixelRect{5, 0, 5, 5}));
}

}  // namespace
}  // namespace Tarvic::Frontends::Shared
