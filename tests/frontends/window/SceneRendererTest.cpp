#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/TextLabel.h"
#include "frontends/window/SceneRenderer.h"
#include "frontends/window/Screenshot.h"
#include "frontends/window/SdlError.h"
#include "tests/frontends/window/SdlFixture.h"

namespace Tarvic::Frontends::Window {
namespace {

using Testing::Canvas;
using Testing::Describe;

// Everything a screen is made of, at places easy to probe (reference units,
// drawn 1:1 on a 720 x 1280 canvas).
constexpr const char* DemoJson = R"({
  "name": "Demo",
  "image": {"colour": "#204060"},
  "children": [
    {"name": "Panel", "layout": {"anchor": "top-left", "position": [40, 40], "size": [640, 200]},
     "image": {"colour": "#C03020", "radius": 60},
     "children": [
      {"name": "Title", "text": {"text": "Tarvic", "fontSize": 64, "colour": "#FFFFFF",
                                 "align": "center", "bold": true}}]},
    {"name": "Bar", "layout": {"anchor": "top-left", "position": [40, 300], "size": [640, 40]},
     "image": {"colour": "#10A010", "fill": 0.25}},
    {"name": "Icon", "layout": {"anchor": "top-left", "position": [40, 380], "size": [128, 128]},
     "image": {"picture": "Sprites/GameElements/Resource/wood"}},
    {"name": "Missing", "layout": {"anchor": "top-left", "position": [240, 380], "size": [128, 128]},
     "image": {"picture": "Sprites/GameElements/Resource/noSuchThing"}},
    {"name": "Hidden", "active": false,
     "layout": {"anchor": "top-left", "position": [40, 600], "size": [640, 100]},
     "image": {"colour": "#FF00FF"},
     "children": [{"name": "Inner", "image": {"colour": "#FFFF00"}}]},
    {"name": "Open", "layout": {"anchor": "top-left", "position": [40, 800], "size": [300, 120]},
     "image": {"colour": "#E08020", "radius": 14}, "button": true,
     "children": [{"name": "Label", "text": {"text": "Open", "colour": "#FFFFFF", "align": "center"}}]},
    {"name": "Clip", "layout": {"anchor": "top-left", "position": [40, 1000], "size": [200, 100],
                                "clip": true},
     "children": [{"name": "Overflow",
                   "layout": {"anchor": "top-left", "position": [0, 0], "size": [600, 100]},
                   "image": {"colour": "#00FFFF"}}]}
  ]})";

constexpr SDL_Color Background{0x20, 0x40, 0x60, 255};
constexpr SDL_Color PanelRed{0xC0, 0x30, 0x20, 255};
constexpr SDL_Color BarGreen{0x10, 0xA0, 0x10, 255};
constexpr SDL_Color Magenta{0xFF, 0x00, 0xFF, 255};
constexpr SDL_Color Yellow{0xFF, 0xFF, 0x00, 255};
constexpr SDL_Color Cyan{0x00, 0xFF, 0xFF, 255};
constexpr SDL_Color White{255, 255, 255, 255};

class SceneRendererTest : public Testing::SdlFixture {
protected:
    void SetUp() override {
        SdlFixture::SetUp();
        demo = &Build("demo", DemoJson);
    }

    // Draws on a fresh canvas of that size.
    std::unique_ptr<Canvas> Draw(int width = 720, int height = 1280) {
        auto canvas = std::make_unique<Canvas>(width, height);
        SceneRenderer renderer(canvas->Renderer());
        renderer.Draw(scene, width, height);
        stats = renderer.LastStats();
        return canvas;
    }

    Engine::SceneObject* demo = nullptr;
    SceneRenderer::Stats stats{};
};

TEST_F(SceneRendererTest, DrawsPanelsTextPicturesAndBarsWhereTheLayoutPutsThem) {
    const auto canvas = Draw();
    EXPECT_GT(canvas->Variance(), 100.0) << "the frame is blank";

    // Panels in their colour, the background around them.
    EXPECT_TRUE(Canvas::Near(canvas->At(360, 60), PanelRed)) << Describe(canvas->At(360, 60));
    EXPECT_TRUE(Canvas::Near(canvas->At(20, 20), Background)) << Describe(canvas->At(20, 20));
    // Rounded: the panel's very corner shows the background.
    EXPECT_TRUE(Canvas::Near(canvas->At(42, 42), Background)) << Describe(canvas->At(42, 42));
    EXPECT_TRUE(Canvas::Near(canvas->At(40 + 30, 40 + 2), Background) == false ||
                Canvas::Near(canvas->At(100, 42), PanelRed));

    // The title: white glyph pixels inside the panel, none outside it.
    EXPECT_GT(canvas->CountIn(40, 40, 640, 200, White, 30), 300);
    EXPECT_EQ(canvas->CountIn(0, 0, 720, 38, White, 30), 0);

    // The bar shows its first quarter only.
    EXPECT_TRUE(Canvas::Near(canvas->At(40 + 80, 320), BarGreen));
    EXPECT_TRUE(Canvas::Near(canvas->At(40 + 600, 320), Background));
    EXPECT_NEAR(canvas->CountIn(40, 300, 640, 40, BarGreen), 160 * 40, 80);

    // The picture is drawn: many colours in its square, not the background.
    EXPECT_GT(canvas->VarianceOf(40, 380, 128, 128), 100.0);
    EXPECT_LT(canvas->CountIn(40, 380, 128, 128, Background), 128 * 128);

    // Hidden elements and their children leave no trace.
    EXPECT_EQ(canvas->Count(Magenta, 4), 0);
    EXPECT_EQ(canvas->Count(Yellow, 4), 0);

    // A clipping element cuts its children at its edge.
    EXPECT_TRUE(Canvas::Near(canvas->At(140, 1050), Cyan));
    EXPECT_TRUE(Canvas::Near(canvas->At(400, 1050), Background)) << Describe(canvas->At(400, 1050));

    EXPECT_EQ(stats.placeholders, 1);
    EXPECT_EQ(stats.pictures, 1);
    EXPECT_EQ(stats.texts, 2);
}

TEST_F(SceneRendererTest, AMissingPictureShowsAPlaceholderNotNothing) {
    const auto canvas = Draw();
    // The placeholder box covers its square in colours other than the background.
    EXPECT_LT(canvas->CountIn(240 + 8, 380 + 8, 112, 112, Background), 100);
    EXPECT_GT(canvas->VarianceOf(240, 380, 128, 128), 50.0);
}

TEST_F(SceneRendererTest, ScalesTheReferenceScreenToFitWithBarsWhereTheProportionsDiffer) {
    // Twice as wide as tall as it should be: bars left and right.
    const auto wide = Draw(720, 640);
    const SDL_Color bar = wide->At(5, 320);
    EXPECT_FALSE(Canvas::Near(bar, Background)) << "the bar is drawn in the scene's colour";
    EXPECT_TRUE(Canvas::Near(wide->At(360, 320), Background) ||
                Canvas::Near(wide->At(360, 320), BarGreen) == false);
    // Half scale: the panel's centre sits at half its reference place, offset by the bar.
    const float offset = (720.0f - 360.0f) / 2.0f;
    EXPECT_TRUE(Canvas::Near(wide->At(static_cast<int>(offset) + 180, 30), PanelRed))
        << Describe(wide->At(static_cast<int>(offset) + 180, 30));
    EXPECT_TRUE(Canvas::Near(wide->At(static_cast<int>(offset) - 5, 30), bar));

    // Taller than 9:16: bars above and below.
    const auto tall = Draw(360, 800);
    EXPECT_TRUE(Canvas::Near(tall->At(180, 5), bar));
    EXPECT_TRUE(Canvas::Near(tall->At(180, 795), bar));
    EXPECT_TRUE(Canvas::Near(tall->At(180, 80 + 30), PanelRed)) << Describe(tall->At(180, 110));
}

TEST_F(SceneRendererTest, TextIsRasterisedAtTheShownSizeSoItStaysSharp) {
    // The same label at double output is drawn with a font twice as big, not stretched.
    auto& title = Part<Engine::TextLabel>(*demo, "Panel/Title");
    EXPECT_EQ(SceneRenderer::PixelSize(title, 1.0f), 64);
    EXPECT_EQ(SceneRenderer::PixelSize(title, 2.0f), 128);
    EXPECT_EQ(SceneRenderer::PixelSize(title, 0.5f), 32);
    // Sizes that would make no glyphs stay within what the font can do.
    title.SetFontSize(0.0f);
    EXPECT_GE(SceneRenderer::PixelSize(title, 1.0f), FontCache::MinPixelSize);
    title.SetFontSize(1e9f);
    EXPECT_LE(SceneRenderer::PixelSize(title, 1.0f), FontCache::MaxPixelSize);
}

TEST_F(SceneRendererTest, AOneLineTextTooWideForItsElementEndsWithAnEllipsisAtItsSize) {
    auto& label = Part<Engine::TextLabel>(*demo, "Open/Label");
    label.SetText("Open the whole technology tree of the tribe at once");
    auto canvas = std::make_unique<Canvas>(720, 1280);
    SceneRenderer renderer(canvas->Renderer());
    renderer.Draw(scene, 720, 1280);
    EXPECT_EQ(renderer.LastStats().cutTexts, 1);
    // Cut after a whole word, at the label's own size.
    const std::string fitted = renderer.FitText(label, 28, 300, 120);
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ(fitted[fitted.size() - 4] == ' ', false);
    EXPECT_EQ(label.Text().find(fitted.substr(0, fitted.size() - 3) + " "), 0u);
    // Nothing of it spills out of the button (40..340 across).
    EXPECT_EQ(canvas->CountIn(342, 800, 378, 120, White, 30), 0);
    EXPECT_EQ(canvas->CountIn(0, 800, 38, 120, White, 30), 0);
}

TEST_F(SceneRendererTest, WrappedTextBreaksIntoLinesWithinItsElement) {
    auto& label = Part<Engine::TextLabel>(*demo, "Open/Label");
    label.SetText("Gather wood and stone for the long winter ahead of us");
    label.SetWrap(true);
    label.SetFontSize(24.0f);
    label.SetVerticalAlignment(Engine::VerticalAlign::Top);
    const auto canvas = Draw();
    EXPECT_EQ(stats.cutTexts, 0);
    EXPECT_EQ(canvas->CountIn(342, 800, 378, 120, White, 30), 0);
    // More than one line: white in the upper and the lower part of the button.
    EXPECT_GT(canvas->CountIn(40, 800, 300, 28, White, 40), 20);
    EXPECT_GT(canvas->CountIn(40, 830, 300, 28, White, 40), 20);
}

TEST_F(SceneRendererTest, TintMultipliesPicturesAndPanels) {
    auto& panel = Part<Engine::Image>(*demo, "Panel");
    panel.SetTint({0x10, 0x20, 0xF0, 255});
    auto& icon = Part<Engine::Image>(*demo, "Icon");
    const auto plain = Draw();
    icon.SetTint({0, 0, 0, 255});
    const auto tinted = Draw();
    EXPECT_TRUE(Canvas::Near(tinted->At(360, 60), {0x10, 0x20, 0xF0, 255}));
    // A black tint leaves the picture's shape in black over the background.
    EXPECT_GT(tinted->CountIn(40, 380, 128, 128, {0, 0, 0, 255}, 10), 2000);
    EXPECT_LT(plain->CountIn(40, 380, 128, 128, {0, 0, 0, 255}, 10), 200);
}

TEST_F(SceneRendererTest, PressedAndDisabledButtonsLookDifferentFromIdleOnes) {
    auto& open = Part<Engine::Button>(*demo, "Open");
    const auto idle = Draw();
    open.SetPressed(true);
    const auto pressed = Draw();
    open.SetPressed(false);
    open.SetInteractable(false);
    const auto disabled = Draw();
    const SDL_Color a = idle->At(60, 820);
    const SDL_Color b = pressed->At(60, 820);
    const SDL_Color c = disabled->At(60, 820);
    EXPECT_LT(b.r + b.g + b.b, a.r + a.g + a.b - 20) << Describe(a) << " " << Describe(b);
    EXPECT_GT(c.r + c.g + c.b, a.r + a.g + a.b + 20) << Describe(a) << " " << Describe(c);
}

TEST_F(SceneRendererTest, FocusRingSurroundsTheFocusedButtonOnly) {
    auto canvas = std::make_unique<Canvas>(720, 1280);
    SceneRenderer renderer(canvas->Renderer());
    renderer.Draw(scene, 720, 1280);
    const SDL_Color before = canvas->At(38, 860);
    renderer.SetFocus(&Part<Engine::Button>(*demo, "Open"));
    ASSERT_TRUE(renderer.Render(scene, 720, 1280)) << "a focus change redraws";
    const SDL_Color ring = canvas->At(38, 860);
    EXPECT_FALSE(Canvas::Near(before, ring)) << Describe(before) << " " << Describe(ring);
    // Nothing else changed: the panel far away is as it was.
    EXPECT_TRUE(Canvas::Near(canvas->At(360, 60), PanelRed));
}

TEST_F(SceneRendererTest, RedrawsOnlyWhenTheSceneTheSizeOrTheFocusChanged) {
    Canvas canvas(360, 640);
    SceneRenderer renderer(canvas.Renderer());
    EXPECT_TRUE(renderer.Render(scene, 360, 640));
    EXPECT_FALSE(renderer.Render(scene, 360, 640)) << "nothing changed";
    EXPECT_FALSE(renderer.Render(scene, 360, 640));
    EXPECT_EQ(renderer.Draws(), 1u);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    auto& title = Part<Engine::TextLabel>(*demo, "Panel/Title");
    auto& bar = Part<Engine::Image>(*demo, "Bar");
    auto& icon = Part<Engine::Image>(*demo, "Icon");
    Engine::SceneObject* hidden = demo->FindChild("Hidden");
    const std::vector<Change> changes = {
        {"a text", [&] { title.SetText("Tarvic!"); }},
        {"a colour",
         [&] {
             title.SetTextColour({1, 2, 3, 255});
         }},
        {"a fill", [&] { bar.SetFill(0.5f); }},
        {"a picture", [&] { icon.SetPicturePath("Sprites/GameElements/Resource/stone"); }},
        {"a visibility", [&] { hidden->SetActive(true); }},
        {"an element coming",
         [&] {
             demo->CreateChild("New").AddComponent<Engine::Image>().SetTint({9, 9, 9, 128});
         }},
        {"a press", [&] { Part<Engine::Button>(*demo, "Open").SetPressed(true); }},
        {"a layout",
         [&] {
             Part<Engine::Layout>(*demo, "Bar").SetSize({600, 40});
         }},
    };
    for (const auto& change : changes) {
        change.apply();
        EXPECT_TRUE(renderer.Render(scene, 360, 640)) << change.what;
        EXPECT_FALSE(renderer.Render(scene, 360, 640)) << change.what << ", then nothing";
    }
    // Setting what is already there is no change.
    title.SetText("Tarvic!");
    bar.SetFill(0.5f);
    EXPECT_FALSE(renderer.Render(scene, 360, 640));

    // Changes that move no pixel draw nothing either.
    hidden->SetActive(false);
    EXPECT_TRUE(renderer.Render(scene, 360, 640)) << "a hiding";
    const std::vector<Change> invisible = {
        {"an element with nothing to show", [&] { demo->CreateChild("Empty"); }},
        // At half scale the bar is 320 pixels: 1/1000 of it is less than one.
        {"a fill by a fraction of a pixel", [&] { bar.SetFill(0.501f); }},
        {"a hidden element's text",
         [&] { hidden->CreateChild("Text").AddComponent<Engine::TextLabel>().SetText("unseen"); }},
        {"a text under an opaque element drawn later",
         [&] {
             // In the panel, which is drawn before the bar, where the bar's fill lies.
             Engine::Templates::Define("under", R"({"name": "Under",
                 "layout": {"anchor": "top-left", "position": [0, 260], "size": [100, 30]},
                 "text": {"text": "under", "fontSize": 16, "colour": "#FFFFFF"}})");
             Engine::Templates::Instantiate("under", *demo->FindChild("Panel"));
         }},
        {"that text changing", [&] { Part<Engine::TextLabel>(*demo, "Panel/Under").SetText("x"); }},
        {"the part of an element its parent clips away",
         [&] {
             Part<Engine::Layout>(*demo, "Clip/Overflow").SetSize({500, 100});
         }},
    };
    for (const auto& change : invisible) {
        change.apply();
        EXPECT_FALSE(renderer.Render(scene, 360, 640)) << change.what;
    }
    EXPECT_EQ(renderer.UnchangedPictures(), invisible.size());
    bar.SetFill(0.6f);
    EXPECT_TRUE(renderer.Render(scene, 360, 640)) << "a fill by whole pixels";
    hidden->SetActive(true);
    EXPECT_TRUE(renderer.Render(scene, 360, 640)) << "the hidden text shows with its element";

    EXPECT_TRUE(renderer.Render(scene, 361, 640)) << "a resize";
    EXPECT_FALSE(renderer.Render(scene, 361, 640));
    renderer.Invalidate();
    EXPECT_TRUE(renderer.Render(scene, 361, 640)) << "the window was uncovered";
    EXPECT_EQ(renderer.Draws(), 1u + changes.size() + 3u + 2u);
}

TEST_F(SceneRendererTest, KeepsOnlyThePicturesAndTextsOfTheLastDrawing) {
    Canvas canvas(720, 1280);
    SceneRenderer renderer(canvas.Renderer());
    renderer.Draw(scene, 720, 1280);
    const std::size_t texts = renderer.Texts().Count();
    const std::uint64_t rasterised = renderer.Pictures().Rasterised();
    EXPECT_EQ(renderer.Pictures().Count(), 1u);
    // The same frame again costs no rasterising.
    renderer.Draw(scene, 720, 1280);
    EXPECT_EQ(renderer.Pictures().Rasterised(), rasterised);
    // Texts that changed go; the new ones take their place.
    for (int i = 0; i < 20; ++i) {
        Part<Engine::TextLabel>(*demo, "Panel/Title").SetText("Year " + std::to_string(i));
        renderer.Draw(scene, 720, 1280);
    }
    EXPECT_EQ(renderer.Texts().Count(), texts);
    // A new size rasterises the picture anew, and the old size is dropped.
    renderer.Draw(scene, 360, 640);
    EXPECT_EQ(renderer.Pictures().Rasterised(), rasterised + 1);
    EXPECT_EQ(renderer.Pictures().Count(), 1u);
}

TEST_F(SceneRendererTest, RenderToPngWritesWhatTheWindowShows) {
    const auto file = DataDir() / "demo.png";
    if (const char* keep = std::getenv("TARVIC_KEEP_SHOTS"))
        RenderToPng(scene, 720, 1280, std::filesystem::path(keep) / "demo.png");
    RenderToPng(scene, 360, 640, file);
    std::string error;
    SDL_Surface* read = PictureCache::LoadSurface(file, 0, 0, error);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_EQ(read->w, 360);
    EXPECT_EQ(read->h, 640);
    SDL_FreeSurface(read);

    EXPECT_THROW(RenderToPng(scene, 0, 640, file), SdlError);
    EXPECT_THROW(RenderToPng(scene, 360, 640, DataDir() / "no" / "such" / "dir.png"), SdlError);
}

}  // namespace
}  // namespace Tarvic::Frontends::Window
