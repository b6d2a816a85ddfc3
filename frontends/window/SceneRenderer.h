#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Geometry.h"
#include "engine/LayoutEngine.h"
#include "frontends/window/FontCache.h"
#include "frontends/window/PictureCache.h"
#include "frontends/window/TextCache.h"
#include "frontends/window/WindowConfig.h"

namespace Tarvic::Engine {
class Button;
class Image;
class Scene;
class SceneObject;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Frontends::Window {

// Draws the scene with an SDL renderer: every shown element in tree order at
// the rectangle of the last layout pass, scaled from the reference screen to
// the output with bars where the proportions differ. Per element: its image
// (a panel of its tint with rounded corners, or its picture tinted, cut to its
// fill fraction), then its text, then its children (cut to its rectangle when
// it clips), then the look of a pressed or disabled button. The focus ring of
// the keyboard goes on top of everything.
//
// Drawing is in two steps: the walk over the scene writes down what to draw
// (on whole pixels, each step with the clip it needs), leaving out what is
// clipped away or hidden under an opaque step drawn later; then the list is
// played to SDL. Render() walks only when the scene's revision, the output
// size or the focus moved since the last drawing (or after Invalidate()), and
// plays the list only when it differs from the one drawn last: a change that
// moves no pixel (a bar filling by a fraction of one, a text under a screen)
// draws nothing, and a frame in which nothing changed costs a comparison.
class SceneRenderer {
public:
    struct Stats {
        int panels = 0;
        int pictures = 0;
        int placeholders = 0;
        int texts = 0;
        // Texts that did not fit their element, drawn cut with an ellipsis.
        int cutTexts = 0;
    };

    // One step of a drawing, on whole output pixels.
    struct Step {
        enum class Kind : std::uint8_t { Fill, Stroke, Copy, Line };
        Kind kind = Kind::Fill;
        // Fill, Stroke, Copy: where; Line: from (x, y) to (w, h).
        SDL_Rect rect{};
        // Copy: the part of the texture.
        SDL_Rect source{};
        // The colour; for Copy, the texture's colour and alpha modulation.
        SDL_Color colour{};
        int radius = 0;
        int thickness = 0;
        SDL_Texture* texture = nullptr;
        // Copy: blended over what is below; else the texture's pixels replace it.
        bool blend = true;
        // Cut to `clip`; only when the step reaches beyond it.
        bool clipped = false;
        SDL_Rect clip{};
        // The element drawn (nullptr for the screen and the focus ring), and
        // for a text its label; for checks of the drawing, never compared.
        const Engine::SceneObject* element = nullptr;
        const Engine::TextLabel* text = nullptr;

        bool operator==(const Step& other) const;

        // The pixels the step may touch, before its clip, and after it.
        SDL_Rect Bounds() const;
        SDL_Rect Painted() const;
        // Every pixel of its painted rectangle ends up exactly the step's own.
        bool Opaque() const;
    };

    explicit SceneRenderer(SDL_Renderer* renderer, WindowConfig config = WindowConfig::Load());
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Lays out and draws when something on screen changed; true when it drew.
    // The caller presents (or reads back) the drawing.
    bool Render(Engine::Scene& scene, int outputWidth, int outputHeight);
    // Lays out and draws now.
    void Draw(Engine::Scene& scene, int outputWidth, int outputHeight);
    // The next Render draws even without a change (the window was uncovered).
    void Invalidate() { valid_ = false; }
    // The layout pass alone (for hit testing before the next drawing); cheap
    // when nothing changed.
    const Engine::Viewport& UpdateLayout(Engine::Scene& scene, int outputWidth, int outputHeight);

    // The button the keyboard focus is on, ringed on top; nullptr for none.
    // Only compared, never followed: a button gone from the scene is just not drawn.
    void SetFocus(const Engine::Button* button) { focus_ = button; }

    std::uint64_t Draws() const { return draws_; }
    // Changes of the scene that left every pixel as it was, so drew nothing.
    std::uint64_t UnchangedPictures() const { return unchanged_; }
    const Stats& LastStats() const { return stats_; }
    const Engine::Viewport& LastViewport() const { return viewport_; }
    const WindowConfig& Config() const { return config_; }
    FontCache& Fonts() { return fonts_; }
    PictureCache& Pictures() { return pictures_; }
    TextCache& Texts() { return texts_; }

    // The whole pixels a label's text is drawn at, at a layout scale.
    static int PixelSize(const Engine::TextLabel& label, float scale);
    // The steps of the last drawing, in the order they were played.
    const std::vector<Step>& DrawnSteps() const { return drawn_; }
    // Plays steps of this renderer's drawings again, as they are (checks of
    // the drawing leave some out to see what lies behind them).
    void Replay(const std::vector<Step>& steps, int outputWidth, int outputHeight);

    // A text that does not fit its element ends with an ellipsis after its
    // last whole word that does (TextFit): wrapped texts keep the lines the
    // element's height holds; a text never goes smaller than its size.
    std::string FitText(const Engine::TextLabel& label, int pixelSize, int width, int height);

private:
    void Collect(Engine::Scene& scene, int outputWidth, int outputHeight);
    void Play(int outputWidth, int outputHeight);
    void Add(Step step);
    void Cull();
    void Finish(Engine::Scene& scene, int outputWidth, int outputHeight);
    void Fill(const SDL_Rect& rect, int radius, SDL_Color colour);
    void Stroke(const SDL_Rect& rect, int radius, int thickness, SDL_Color colour);
    int Pixels(float referenceLength) const;
    void DrawObject(const Engine::SceneObject& object, const Engine::Rect& parent);
    void DrawImage(const Engine::Image& image, const SDL_FRect& rect);
    void DrawPlaceholder(const SDL_FRect& rect, SDL_Color tint);
    void DrawText(const Engine::TextLabel& label, const Engine::SceneObject& object,
                  const SDL_FRect& rect);
    void DrawButtonState(const Engine::Button& button, const Engine::SceneObject& object,
                         const SDL_FRect& rect);
    void DrawFocusRing();
    void PushClip(const SDL_FRect& rect);
    void PopClip();
    SDL_FRect ToPixels(const Engine::Rect& rect) const;

    SDL_Renderer* renderer_;
    std::vector<Step> steps_;
    std::vector<Step> drawn_;
    WindowConfig config_;
    FontCache fonts_;
    PictureCache pictures_;
    TextCache texts_;
    struct Fitted {
        std::string text;
        bool cut = false;
        bool used = false;
    };
    std::map<std::tuple<std::string, bool, int, int, int>, Fitted> fitted_;
    Engine::LayoutEngine layout_;
    // The element being drawn, for the steps it adds.
    const Engine::SceneObject* drawing_ = nullptr;
    Engine::Viewport viewport_{};
    std::vector<SDL_Rect> clips_;
    // The reference screen in output pixels, of the last walk.
    SDL_Rect screen_{};
    const Engine::Button* focus_ = nullptr;
    const Engine::Button* drawnFocus_ = nullptr;
    bool focusFound_ = false;
    SDL_Rect focusRect_{};
    int focusRadius_ = 0;
    std::uint64_t drawnRevision_ = 0;
    int drawnWidth_ = -1;
    int drawnHeight_ = -1;
    bool valid_ = false;
    std::uint64_t draws_ = 0;
    std::uint64_t unchanged_ = 0;
    Stats stats_{};
};

}  // namespace Tarvic::Frontends::Window
