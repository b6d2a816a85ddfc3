#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameScene.h"
#include "engine/Geometry.h"
#include "frontends/shared/DrawList.h"
#include "frontends/shared/FrontEndConfig.h"
#include "frontends/shared/PadInput.h"
#include "frontends/shared/TapInput.h"
#include "frontends/web/CanvasBackend.h"

namespace Tarvic::Core {
class Game;
}  // namespace Tarvic::Core
namespace Tarvic::Engine {
class FrameLoop;
}
namespace Tarvic::Platform {
class Device;
}

namespace Tarvic::Frontends::Web {

// The game in a browser page: launched once the page has read the data
// directory from the browser's storage, stepped on every animation frame,
// drawn only when the draw list changed, fed the page's pointer and keys.
// When the page is hidden the game quits as the desktop program does at its
// end, and when it is shown again it is launched anew, so that the time away
// is credited exactly as a relaunch after an absence.
class WebApp {
public:
    // Where the page mounts the browser's storage, and the shipped assets.
    static constexpr const char* DataDirectory = "/data";
    static constexpr const char* AssetsDirectory = "/assets";

    WebApp();
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Installs the device's services on the data directory and launches.
    void Start(const Core::GameScene::ViewsSetup& views);
    // One frame: a step of the game, then a drawing if anything moved; true
    // when it drew.
    bool Frame();
    bool Running() const;

    void Resize(int width, int height);
    // Canvas pixels.
    void PointerDown(float x, float y);
    void PointerMove(float x, float y);
    void PointerUp(float x, float y);
    void Hover(float x, float y);
    void HoverEnd();
    void PointerCancel();
    void Wheel(float x, float y, float notches);
    // Keys by name (Shared::FrontEndConfig::KeyName); true when the game took it.
    bool KeyDown(std::string_view key, bool shift, bool repeat, bool modified);
    void KeyUp(std::string_view key);
    // A gamepad (the page reads the Gamepad API): a button by the shared
    // rule's name (Shared::PadInput), the left stick, and a frame with a pad
    // connected, for a held direction to repeat; times in seconds.
    void PadButton(std::string_view button, bool down, double now);
    void PadStick(float x, float y, double now);
    // True while a direction is held (the loop must not idle).
    bool PadFrame(double now);
    void PadGone();
    void Blur();
    // The canvas lost what it showed: draw it all at the next frame.
    void Invalidate() { list_->Invalidate(); }

    // The page's mirror of the scene for screen readers: its focus moved to
    // an element, and one was pressed (a tap, where a tap could reach it).
    void MirrorFocus(const void* element);
    bool MirrorPress(const void* element);
    // The mirror as the page reads it: nodes split by U+001E, fields by
    // U+001F: role (d dialog, t text, b button, p progress, a announcement),
    // key, the enclosing dialog's key, x, y, width, height (canvas pixels),
    // name, state, value (0 to 100), flags (1 modal, 2 disabled, 4 focused,
    // 8 urgent).
    static std::string MirrorText(const std::vector<Shared::MirrorNode>& nodes);

    // The page went out of sight (or away), and came back.
    void Hide();
    void Show();

    // The screen as text, as the scripted driver's `screen` prints it.
    std::string ScreenText();
    // Where an element is (a tappable one of that path, else the first shown
    // one of that name), in canvas pixels: "x y width height", or empty.
    std::string ElementRect(std::string_view path);
    // The local time the platform layer reads for an instant: its stored
    // form and its wall-clock reading ("<binary> <YYYY-MM-DDTHH:MM:SS>").
    static std::string TimeAt(std::int64_t unixMilliseconds);
    // What a frame that redraws costs, over that many frames back to back, in
    // µs a frame: "<step and walk> <play> <step alone> <walk alone>" (the
    // figures script).
    std::string FrameCost(int frames);
    // What the mirror adds to a frame that redraws, in µs a frame over that
    // many walks: "<walk with it> <walk without it> <its text for the page>
    // <nodes> <its length>" (the figures script; the page times its patch).
    std::string MirrorCost(int frames);
    std::uint64_t Draws() const { return list_->Draws(); }
    std::uint64_t Frames() const { return frames_; }

private:
    void Begin();
    void End();
    void SendMirror();
    void CarrySavesThroughThePage();
    const Engine::Viewport& Layout();
    Engine::Vec2 ToReference(float x, float y);

    std::unique_ptr<Platform::Device> device_;
    std::unique_ptr<Core::Game> game_;
    std::unique_ptr<Engine::FrameLoop> loop_;
    std::unique_ptr<Shared::TapInput> input_;
    std::unique_ptr<Shared::PadInput> pad_;
    Shared::FrontEndConfig config_;
    CanvasBackend backend_;
    // Made again once the settings give the style.
    std::optional<Shared::DrawList> list_;
    int width_ = 720;
    int height_ = 1280;
    bool hidden_ = false;
    // The mirror the page has, and the draw list's revision of it.
    std::string mirrorSent_;
    std::uint64_t mirrorSentRevision_ = 0;
    bool mirrorSentValid_ = false;
    std::uint64_t frames_ = 0;
};

}  // namespace Tarvic::Frontends::Web
