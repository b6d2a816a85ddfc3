#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"
#include "engine/LayoutEngine.h"
#include "frontends/shared/DrawList.h"
#include "frontends/shared/FrontEndConfig.h"
#include "frontends/window/FontCache.h"
#include "frontends/window/PictureCache.h"
#include "frontends/window/TextCache.h"

namespace Tarvic::Engine {
class Button;
class Scene;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Frontends::Window {

// Draws the scene with an SDL renderer: the shared draw list (what the scene
// looks like on whole pixels, see Shared::DrawList) measured with the game's
// font through SDL_ttf and played to SDL. Render() plays only when the list
// differs from the one drawn last, so a frame in which nothing changed costs
// a comparison.
class SceneRenderer {
public:
    using Stats = Shared::DrawList::Stats;

    explicit SceneRenderer(SDL_Renderer* renderer,
                           Shared::FrontEndConfig config = Shared::FrontEndConfig::Load());
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Lays out and draws when something on screen changed; true when it drew.
    // The caller presents (or reads back) the drawing.
    bool Render(Engine::Scene& scene, int outputWidth, int outputHeight);
    // Lays out and draws now.
    void Draw(Engine::Scene& scene, int outputWidth, int outputHeight);
    // The next Render draws even without a change (the window was uncovered).
    void Invalidate() { list_.Invalidate(); }
    // The layout pass alone (for hit testing before the next drawing); cheap
    // when nothing changed.
    const Engine::Viewport& UpdateLayout(Engine::Scene& scene, int outputWidth, int outputHeight) {
        return list_.UpdateLayout(scene, outputWidth, outputHeight);
    }

    // The button the keyboard focus is on, ringed on top; nullptr for none.
    void SetFocus(const Engine::Button* button) { list_.SetFocus(button); }

    std::uint64_t Draws() const { return list_.Draws(); }
    // Changes of the scene that left every pixel as it was, so drew nothing.
    std::uint64_t UnchangedPictures() const { return list_.UnchangedPictures(); }
    const Stats& LastStats() const { return list_.LastStats(); }
    const Engine::Viewport& LastViewport() const { return list_.LastViewport(); }
    // The steps on screen (checks over what a player sees).
    const Shared::DrawList& List() const { return list_; }
    const Shared::FrontEndConfig& Config() const { return config_; }
    FontCache& Fonts() { return fonts_; }
    PictureCache& Pictures() { return pictures_; }
    TextCache& Texts() { return texts_; }

    // The whole pixels a label's text is drawn at, at a layout scale.
    static int PixelSize(const Engine::TextLabel& label, float scale) {
        return Shared::DrawList::PixelSize(label, scale);
    }
    // What a label shows in a box of that many pixels (Shared::DrawList::FitText).
    std::string FitText(const Engine::TextLabel& label, int pixelSize, int width, int height,
                        bool* split = nullptr) {
        return list_.FitText(label, pixelSize, width, height, split);
    }
    // Plays steps of this renderer's drawings again, as they are: checks of
    // the drawing leave some out to see what lies behind them.
    void Replay(const std::vector<Shared::DrawStep>& steps, int outputWidth, int outputHeight);

private:
    // Text measured by rasterising it (the texture is kept for the drawing),
    // pictures by rasterising them at the size asked.
    class Backend : public Shared::DrawBackend {
    public:
        Backend(FontCache& fonts, TextCache& texts, PictureCache& pictures)
            : fonts_(&fonts), texts_(&texts), pictures_(&pictures) {}
        TextSize MeasureText(std::string_view text, bool bold, int pixelSize, int wrapWidth,
                             Engine::TextAlign align, Engine::Colour colour) override;
        int MeasureLine(std::string_view text, bool bold, int pixelSize) override;
        PictureInfo PreparePicture(const std::filesystem::path& file, int width,
                                   int height) override;

    private:
        FontCache* fonts_;
        TextCache* texts_;
        PictureCache* pictures_;
    };

    void Play(int outputWidth, int outputHeight);

    SDL_Renderer* renderer_;
    // The points of a chart step, kept between steps.
    std::vector<SDL_Point> points_;
    Shared::FrontEndConfig config_;
    FontCache fonts_;
    PictureCache pictures_;
    TextCache texts_;
    Backend backend_;
    Shared::DrawList list_;
};

}  // namespace Tarvic::Frontends::Window
