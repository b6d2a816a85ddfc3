#include "frontends/web/WebApp.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "core/FrontEnd.h"
#include "core/Game.h"
#include "core/SaveTransfer.h"
#include "engine/Button.h"
#include "engine/FrameLoop.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/SceneWalker.h"
#include "engine/TapRouter.h"
#include "engine/TextRenderer.h"
#include "frontends/web/Bridge.h"
#include "frontends/web/PageCalls.h"
#include "frontends/web/PageFileWriter.h"
#include "platform/Base64.h"
#include "platform/DateTime.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace Tarvic::Frontends::Web {

namespace {

class PageFrontEnd : public Core::FrontEnd {
public:
    bool PrefersReducedMotion() const override {
        return Bridge::Page("prefers-reduced-motion", "").value_or("0") == "1";
    }
    std::optional<std::string> DeliverExport(const Core::SaveTransfer::Package& package,
                                             Core::SaveTransfer::Refusal& refusal) override {
        const std::string date = package.exportedAt.ToIsoString().substr(0, 10);
        const std::string name = "tarvic-" + date + Core::SaveTransfer::Extension;
        const std::string bytes = Core::SaveTransfer::Encode(package);
        const auto answer =
            Bridge::Page("download", name + "\n" + Platform::Base64::Encode(bytes, 0));
        if (!answer || answer->empty()) {
            refusal = {"the page could not offer the file for download",
                       {"transfer_reason_no_download", {}, {}}};
            return std::nullopt;
        }
        return *answer;
    }
    void ChooseImport() override { Bridge::Page("pick-file", ""); }
    std::string ImportPromptKey() const override { return "settings_import_pick"; }
    // The kept tribe comes out as a download, as a replaced game does.
    std::string NewTribePromptKey() const override { return "new_tribe_ask_download"; }
    // A page cannot warn once it is closed (no push server).
    bool WarnsWhileAway() const override { return false; }
    // The player cannot reach the page's data directory: the replaced game
    // is offered as a download at once, and stays stored beside the new one.
    std::optional<std::string> HandOverReplacedGame(const std::filesystem::path& kept) override {
        tarvic_page_store();
        std::string error;
        const auto bytes = Platform::Files::ReadFile(kept, MaxKeptGame, &error);
        if (!bytes) {
            Platform::Log::Error("page: the replaced game " + kept.string() +
                                 " cannot be offered: " + error);
            return std::nullopt;
        }
        const auto answer = Bridge::Page(
            "download", kept.filename().string() + "\n" + Platform::Base64::Encode(*bytes, 0));
        if (!answer || answer->empty())
            return std::nullopt;
        return *answer;
    }

private:
    // An export is a few hundred kilobytes.
    static constexpr std::size_t MaxKeptGame = 8u * 1024u * 1024u;
};

}  // namespace

WebApp::WebApp() {
    list_.emplace(backend_, Shared::DrawStyle{});
}

// Quits a running game while every member is still alive. Members then go in reverse order of
// declaration, so the device outlives the game.
WebApp::~WebApp() {
    End();
}

void WebApp::Start(const Core::GameScene::ViewsSetup& views) {
    Platform::Device::Options options;
    options.dataDirectory = DataDirectory;
    options.assetRoots = {AssetsDirectory};
    options.fileWriter = std::make_shared<PageFileWriter>();
    device_ = std::make_unique<Platform::Device>(std::move(options));
    // The settings are assets: read once the device has installed them.
    config_ = Shared::FrontEndConfig::Load();
    // In place: a draw list is bound to its back end while it lives.
    list_.reset();
    list_.emplace(backend_, config_.Style());
    list_->SetMirrored(true);
    game_ = std::make_unique<Core::Game>(views);
    CarrySavesThroughThePage();
    Begin();
}

void WebApp::CarrySavesThroughThePage() {
    // An export is a download of the page; an import, a file the player picks
    // (or drops on the page), handed back by the page's hook "offer-file".
    Core::FrontEnd::Install(std::make_shared<PageFrontEnd>());
    Bridge::Add("offer-file", [](std::string_view named) {
        const auto cut = named.find('\n');
        const std::string name(named.substr(0, cut));
        std::string error;
        const auto bytes = cut == std::string_view::npos
                               ? std::nullopt
                               : Platform::Base64::Decode(named.substr(cut + 1), &error);
        if (!bytes) {
            Platform::Log::Error("page: the file " + name + " did not arrive whole: " + error);
            return std::string();
        }
        return std::string(Core::FrontEnd::OfferBytes(*bytes, name) ? "taken" : "");
    });
}

void WebApp::Begin() {
    game_->Launch();
    Engine::Scene& scene = game_->GetScene();
    input_ = std::make_unique<Shared::TapInput>(scene, config_);
    input_->SetRelayout([this] { Layout(); });
    pad_ = std::make_unique<Shared::PadInput>(*input_);
    loop_ = std::make_unique<Engine::FrameLoop>(scene);
    list_->SetFocus(nullptr);
    list_->Invalidate();
    mirrorSent_.clear();
    mirrorSentValid_ = false;
    Layout();
}

void WebApp::End() {
    if (game_ == nullptr || !game_->IsRunning())
        return;
    pad_.reset();
    input_.reset();
    loop_.reset();
    list_->SetFocus(nullptr);
    game_->Quit();
}

bool WebApp::Running() const {
    return game_ != nullptr && game_->IsRunning();
}

const Engine::Viewport& WebApp::Layout() {
    return list_->UpdateLayout(game_->GetScene(), width_, height_);
}

Engine::Vec2 WebApp::ToReference(float x, float y) {
    // Taps go by the rectangles of the newest layout, not of the last drawing.
    return Layout().ToReference({x, y});
}

bool WebApp::Frame() {
    if (!Running())
        return false;
    ++frames_;
    loop_->RunFrame();
    list_->SetFocus(input_->Focus());
    const std::uint64_t walks = list_->Walks();
    const bool changed = list_->Update(game_->GetScene(), width_, height_);
    // A walk that moved no pixel may still change what is read (a name).
    if (list_->Walks() != walks)
        SendMirror();
    if (!changed)
        return false;
    backend_.Play(*list_, width_, height_);
    list_->Played();
    return true;
}

std::string WebApp::MirrorText(const std::vector<Shared::MirrorNode>& nodes) {
    using Role = Shared::MirrorNode::Role;
    std::string out;
    out.reserve(nodes.size() * 48);
    const auto key = [](const Shared::MirrorNode& node) {
        static constexpr char Roles[] = {'d', 't', 'b', 'p', 'a'};
        return Roles[static_cast<int>(node.role)] +
               std::to_string(reinterpret_cast<std::uintptr_t>(node.element));
    };
    for (const Shared::MirrorNode& node : nodes) {
        if (!out.empty())
            out += '\x1e';
        out += key(node);
        out += '\x1f';
        if (node.parent >= 0)
            out += key(nodes[static_cast<std::size_t>(node.parent)]);
        for (const int number : {node.rect.x, node.rect.y, node.rect.w, node.rect.h}) {
            out += '\x1f';
            out += std::to_string(number);
        }
        out += '\x1f';
        out += node.name;
        out += '\x1f';
        out += node.state;
        out += '\x1f';
        out += node.role == Role::Progress
                   ? std::to_string(static_cast<int>(std::lround(node.value * 100.0f)))
                   : std::string();
        out += '\x1f';
        out += std::to_string((node.modal ? 1 : 0) | (node.disabled ? 2 : 0) |
                              (node.focused ? 4 : 0) | (node.urgent ? 8 : 0));
    }
    return out;
}

void WebApp::SendMirror() {
    // A walk that read the same as the last one sends nothing.
    if (mirrorSentValid_ && list_->MirrorRevision() == mirrorSentRevision_)
        return;
    mirrorSentValid_ = true;
    mirrorSentRevision_ = list_->MirrorRevision();
    std::string text = MirrorText(list_->Mirror());
    if (text == mirrorSent_)
        return;
    mirrorSent_ = std::move(text);
    tarvic_page_mirror(mirrorSent_.c_str());
}

namespace {

// The element behind a mirror's key, among the shown ones.
const Engine::SceneObject* ShownElement(const Engine::SceneObject& root, const void* element) {
    const Engine::SceneObject* found = nullptr;
    Engine::SceneWalker::Walk(root, [&](const Engine::SceneWalker::Element& shown) {
        if (static_cast<const void*>(&shown.object) == element)
            found = &shown.object;
        return found == nullptr;
    });
    return found;
}

}  // namespace

void WebApp::MirrorFocus(const void* element) {
    if (!Running())
        return;
    Layout();
    if (const Engine::SceneObject* object = ShownElement(game_->GetScene().Root(), element))
        input_->FocusOn(*object);
}

bool WebApp::MirrorPress(const void* element) {
    if (!Running())
        return false;
    Layout();
    const Engine::SceneObject* object = ShownElement(game_->GetScene().Root(), element);
    // The same way as a tap or a key: only what a tap could reach now.
    if (object == nullptr || input_->FocusOn(*object) == nullptr ||
        &input_->Focus()->Owner() != object)
        return false;
    return input_->ActivateFocus();
}

// Sizes below 1 become 1, so a collapsed canvas of 0 by 600 is laid out as 1 by 600.
void WebApp::Resize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

void WebApp::PointerDown(float x, float y) {
    if (Running())
        input_->PointerDown(ToReference(x, y));
}

void WebApp::PointerMove(float x, float y) {
    // Moves with nothing pressed are dropped before ToReference, so plain hovering costs no
    // layout.
    if (Running() && input_->PointerIsDown())
        input_->PointerMove(ToReference(x, y));
}

void WebApp::Hover(float x, float y) {
    if (Running())
        input_->Hover(ToReference(x, y));
}

void WebApp::HoverEnd() {
    if (Running())
        input_->HoverEnd();
}

void WebApp::PointerUp(float x, float y) {
    if (Running())
        input_->PointerUp(ToReference(x, y));
}

void WebApp::PointerCancel() {
    if (Running())
        input_->PointerCancel();
}

void WebApp::Wheel(float x, float y, float notches) {
    if (Running())
        input_->WheelAt(ToReference(x, y), notches);
}

bool WebApp::KeyDown(std::string_view key, bool shift, bool repeat, bool modified) {
    if (!Running())
        return false;
    const auto name = Shared::FrontEndConfig::KeyName(key);
    if (!name)
        return false;
    Layout();
    input_->KeyDown(*name, shift, repeat, modified);
    // The page keeps its own keys (Ctrl+R and the like); Tab stays in the game.
    return !modified;
}

void WebApp::KeyUp(std::string_view key) {
    if (!Running())
        return;
    if (const auto name = Shared::FrontEndConfig::KeyName(key))
        input_->KeyUp(*name);
}

void WebApp::PadButton(std::string_view button, bool down, double now) {
    if (!Running())
        return;
    Layout();
    if (down)
        pad_->ButtonDown(button, now);
    else
        pad_->ButtonUp(button, now);
}

void WebApp::PadStick(float x, float y, double now) {
    if (!Running())
        return;
    Layout();
    pad_->Stick(x, y, now);
}

bool WebApp::PadFrame(double now) {
    if (!Running())
        return false;
    pad_->Update(now);
    return pad_->Holding();
}

void WebApp::PadGone() {
    if (Running())
        pad_->Release();
}

void WebApp::Blur() {
    if (Running())
        input_->LoseFocus();
}

// The flag lets a repeated notice pass without effect. The game quits before the store, so what it
// writes on quitting is in the data directory when the page saves it.
void WebApp::Hide() {
    if (hidden_)
        return;
    hidden_ = true;
    End();
    tarvic_page_store();
}

void WebApp::Show() {
    if (!hidden_)
        return;
    hidden_ = false;
    // Before Start there is no game, and only the flag is cleared.
    if (game_ != nullptr)
        Begin();
}

std::string WebApp::FrameCost(int frames) {
    if (!Running() || frames <= 0)
        return {};
    // Batches: the browser's clock is coarse (0.1 ms without cross-origin
    // isolation), so single frames cannot be timed.
    const double start = emscripten_get_now();
    for (int frame = 0; frame < frames; ++frame) {
        loop_->RunFrame();
        list_->SetFocus(input_->Focus());
        list_->Collect(game_->GetScene(), width_, height_);
        list_->Played();
    }
    const double walked = emscripten_get_now();
    for (int frame = 0; frame < frames; ++frame)
        backend_.Play(*list_, width_, height_);
    const double played = emscripten_get_now();
    // The game's step alone, and the walk alone.
    for (int frame = 0; frame < frames; ++frame)
        loop_->RunFrame();
    const double stepped = emscripten_get_now();
    for (int frame = 0; frame < frames; ++frame) {
        list_->Collect(game_->GetScene(), width_, height_);
        list_->Played();
    }
    const double walkedAlone = emscripten_get_now();
    char text[96];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f", (walked - start) * 1000.0 / frames,
                  (played - walked) * 1000.0 / frames, (stepped - played) * 1000.0 / frames,
                  (walkedAlone - stepped) * 1000.0 / frames);
    return text;
}

std::string WebApp::MirrorCost(int frames) {
    if (!Running() || frames <= 0)
        return {};
    Engine::Scene& scene = game_->GetScene();
    const double start = emscripten_get_now();
    for (int frame = 0; frame < frames; ++frame) {
        list_->Collect(scene, width_, height_);
        list_->Played();
    }
    const double mirrored = emscripten_get_now();
    list_->SetMirrored(false);
    for (int frame = 0; frame < frames; ++frame) {
        list_->Collect(scene, width_, height_);
        list_->Played();
    }
    const double plain = emscripten_get_now();
    list_->SetMirrored(true);
    list_->Collect(scene, width_, height_);
    list_->Played();
    std::size_t length = 0;
    const double texted = emscripten_get_now();
    for (int frame = 0; frame < frames; ++frame)
        length += MirrorText(list_->Mirror()).size();
    const double done = emscripten_get_now();
    char text[128];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f %zu %zu", (mirrored - start) * 1000.0 / frames,
                  (plain - mirrored) * 1000.0 / frames, (done - texted) * 1000.0 / frames,
                  list_->Mirror().size(), length / static_cast<std::size_t>(frames));
    return text;
}

std::string WebApp::TimeAt(std::int64_t unixMilliseconds) {
    // A tick is 100 ns, so a millisecond is 10,000 ticks: 1,500 ms after the epoch adds
    // 15,000,000.
    const Platform::DateTime local =
        Platform::DateTime(Platform::DateTime::UnixEpochTicks + unixMilliseconds * 10'000,
                           Platform::DateTimeKind::Utc)
            .ToLocalTime();
    return local.ToBinaryString() + " " + local.ToIsoString();
}

std::string WebApp::ScreenText() {
    if (!Running())
        return {};
    Layout();
    Engine::TextRenderer renderer;
    return renderer.Render(game_->GetScene().Root());
}

namespace {

// The first shown element of that name, in tree order.
const Engine::SceneObject* FindShown(const Engine::SceneObject& object, std::string_view name) {
    // A hidden or destroyed element ends the search of its whole subtree, so a shown child of a
    // hidden parent is not found.
    if (!object.IsActiveSelf() || object.IsDestroyed())
        return nullptr;
    if (object.Name() == name)
        return &object;
    for (const auto& child : object.Children()) {
        if (const Engine::SceneObject* found = FindShown(*child, name))
            return found;
    }
    return nullptr;
}

}  // namespace

std::string WebApp::ElementRect(std::string_view path) {
    if (!Running())
        return {};
    const Engine::Viewport& viewport = Layout();
    const Engine::SceneObject& root = game_->GetScene().Root();
    const Engine::TapLookup found = Engine::TapRouter::FindTappable(root, std::string(path));
    // The fallback compares the whole path with single element names; it is not split into steps.
    const Engine::SceneObject* element = found ? &found.button->Owner() : FindShown(root, path);
    if (element == nullptr)
        return {};
    const auto* layout = element->GetComponent<Engine::Layout>();
    // An element that has not been given a rectangle answers empty, like one that was not found.
    if (layout == nullptr || !layout->HasRect())
        return {};
    const Engine::Rect pixels = viewport.ToPixels(layout->ComputedRect());
    char text[96];
    std::snprintf(text, sizeof text, "%.1f %.1f %.1f %.1f", static_cast<double>(pixels.x),
                  static_cast<double>(pixels.y), static_cast<double>(pixels.width),
                  static_cast<double>(pixels.height));
    return text;
}

}  // namespace Tarvic::Frontends::Web
