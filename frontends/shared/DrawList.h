#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/Colour.h"
#include "engine/Geometry.h"
#include "engine/LayoutEngine.h"
#include "frontends/shared/DrawBackend.h"
#include "frontends/shared/DrawStep.h"
#include "frontends/shared/MirrorNode.h"
#include "frontends/shared/TextKeyHash.h"

namespace Tarvic::Engine {
class Button;
class Image;
class Plot;
class Scene;
class SceneObject;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Frontends::Shared {

// The colours and sizes a drawing adds to the templates. Their one source is
// the front ends' data file (FrontEndConfig); here they are all empty.
struct DrawStyle {
    Engine::Colour letterbox{};
    Engine::Colour screen{};
    Engine::Colour focus{};
    Engine::Colour focusInner{};
    Engine::Colour pressed{};
    Engine::Colour disabled{};
    Engine::Colour placeholder{};
    Engine::Colour placeholderMark{};
    // Reference units.
    float focusWidth = 0.0f;
};

// What the scene looks like on whole output pixels, written down as a list of
// steps any back end can play: every shown element in tree order at the
// rectangle of the last layout pass, scaled from the reference screen to the
// output with bars where the proportions differ. Per element: its image (a
// panel of its tint with rounded corners, or its picture tinted, cut to its
// fill fraction), then its text, then its children (cut to its rectangle when
// it clips), then the look of a pressed or disabled button. The focus ring of
// the keyboard goes on top of everything.
//
// Each step carries the clip it needs; what is clipped away or hidden under
// an opaque step drawn later is left out. Update() walks only when the
// scene's revision, the output size, the focus or the text size moved since
// the last walk (or after Invalidate()), and reports a change only when the new list
// differs from the one played last: a change that moves no pixel (a bar
// filling by a fraction of one, a text under a screen) draws nothing, and a
// frame in which nothing changed costs a comparison.
class DrawList {
public:
    struct Stats {
        int panels = 0;
        int pictures = 0;
        int placeholders = 0;
        // Lines and filled areas of charts.
        int shapes = 0;
        int texts = 0;
        // Texts that did not fit their element, drawn cut with an ellipsis.
        int cutTexts = 0;
    };

    // While it lives, layouts that fit elements to their text measure with
    // its back end's fonts, at the size of its last output.
    DrawList(DrawBackend& backend, DrawStyle style);
    ~DrawList();
    // The measure belongs to the object, not to what it holds: one made
    // anew takes another's contents and keeps measuring as itself.
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = default;
    DrawList& operator=(DrawList&&) = default;

    // True when there is a list to play that differs from the one played
    // last (then play Steps() and call Played()).
    bool Update(Engine::Scene& scene, int outputWidth, int outputHeight);
    // Walks the scene now, changed or not.
    void Collect(Engine::Scene& scene, int outputWidth, int outputHeight);
    // The back end has drawn Steps(): they become the list on screen.
    void Played();
    // The next Update reports a change even without one (the output was lost).
    void Invalidate() { valid_ = false; }
    // The layout pass alone (for hit testing before the next drawing); cheap
    // when nothing changed.
    const Engine::Viewport& UpdateLayout(Engine::Scene& scene, int outputWidth, int outputHeight);

    // The button the keyboard focus is on, ringed on top; nullptr for none.
    // Only compared, never followed: a button gone from the scene is just not drawn.
    void SetFocus(const Engine::Button* button) { focus_ = button; }

    // Each walk also writes the scene as a screen reader reads it (Mirror());
    // off, as it starts, a walk does nothing more.
    void SetMirrored(bool mirrored) { mirrored_ = mirrored; }
    const std::vector<MirrorNode>& Mirror() const { return mirror_; }
    // Moves when a walk's mirror differs from the one before (and only then:
    // a walk that reads the same keeps it).
    std::uint64_t MirrorRevision() const { return mirrorRevision_; }
    // Walks of the scene so far (Update walks only when something moved).
    std::uint64_t Walks() const { return walks_; }

    // The list of the last walk (until Played()), and the one on screen.
    const std::vector<DrawStep>& Steps() const { return steps_; }
    const std::vector<DrawStep>& Drawn() const { return drawn_; }
    // The reference screen in output pixels, of the last walk; outside it the
    // output shows the letterbox colour.
    const PixelRect& Screen() const { return screen_; }
    // The output has room outside the screen (bars to clear).
    bool Letterboxed(int outputWidth, int outputHeight) const;

    std::uint64_t Draws() const { return draws_; }
    // Changes of the scene that left every pixel as it was, so drew nothing.
    std::uint64_t UnchangedPictures() const { return unchanged_; }
    const Stats& LastStats() const { return stats_; }
    const Engine::Viewport& LastViewport() const { return viewport_; }
    const DrawStyle& Style() const { return style_; }

    // The whole pixels a label's text is drawn at, at a layout scale.
    static int PixelSize(const Engine::TextLabel& label, float scale);

    // A text that does not fit its element ends with an ellipsis after the
    // last whole word that does (Engine::TextFit): wrapped texts keep the
    // lines the element's height holds, others one line. A text never goes
    // smaller than its size, so names in one grid share it. The lines are
    // joined by "\n"; fits are kept while they are drawn. `split`, if given,
    // tells whether a word broke between characters its language keeps
    // together (no break point fitted).
    std::string FitText(const Engine::TextLabel& label, int pixelSize, int width, int height,
                        bool* split = nullptr);

    struct SizedText {
        std::string text;
        int pixelSize = 0;
    };
    // The text at the player's text size (PixelSize). Larger than the data
    // file's size, a text that would be cut there, break inside a word or run
    // out of its element
    // takes the largest size down to the data file's at which it is whole;
    // at the data file's size it is fitted as FitText fits it. The same text
    // in every tile of a grid (the names) takes the least size any of them takes.
    SizedText FitSized(const Engine::TextLabel& label, float scale, int width, int height);

private:
    void Add(DrawStep step);
    void Cull();
    void Finish();
    void Fill(const PixelRect& rect, int radius, Engine::Colour colour);
    void Stroke(const PixelRect& rect, int radius, int thickness, Engine::Colour colour);
    int Pixels(float referenceLength) const;
    void DrawTree(const Engine::SceneObject& root);
    void DrawImage(const Engine::Image& image, const Engine::Rect& rect);
    void DrawPlaceholder(const Engine::Rect& rect, Engine::Colour tint);
    void DrawPlot(const Engine::Plot& plot, const Engine::Rect& rect);
    void DrawText(const Engine::TextLabel& label, const Engine::Rect& rect);
    // The largest size from `top` down to `least` at which a wrapped text
    // with a least size fits on one line; 0 when it fits at `top` as it is
    // or on one line at none.
    int OneLineSize(const Engine::TextLabel& label, int top, int least, int width, int height);
    void DrawButtonState(const Engine::Button& button, const Engine::SceneObject& object,
                         const Engine::Rect& rect);
    void DrawFocusRing();
    void PushClip(const Engine::Rect& rect);
    void PopClip();
    void MirrorEnter(const Engine::SceneObject& object, const Engine::Rect* placed,
                     const Engine::Rect& pixels);
    void MirrorLeave(const Engine::SceneObject& object);
    void MirrorText(const std::string& text, const PixelRect& rect);
    void MirrorFinish();

    struct Fitted {
        std::string text;
        bool cut = false;
        bool split = false;
        bool used = false;
        int lines = 0;
        // Of wrapped texts, which need it for their lines.
        int lineHeight = 0;
    };
    const Fitted& Fit(const Engine::TextLabel& label, int pixelSize, int width, int height);
    // Not cut, no word broken inside, and inside the element's height.
    bool Whole(const Engine::TextLabel& label, int pixelSize, int width, int height);
    int LineHeight(const Engine::TextLabel& label, int pixelSize) const;
    // The size a text is whole at, between the data file's and the player's.
    int ChosenSize(const Engine::TextLabel& label, float scale, int width, int height);
    // In a tile of a grid: the least size the same text of every tile takes.
    int GridSize(const Engine::TextLabel& label, float scale, int own);
    struct Sized {
        int pixelSize = 0;
        bool used = false;
    };

    DrawBackend* backend_;
    // The scale of the output the layout is fitted to, for measuring text.
    float measureScale_ = 1.0f;
    DrawStyle style_;
    // Keyed by text, boldness, size, width, lines and the language's break points.
    std::unordered_map<std::tuple<std::string, bool, int, int, int, int>, Fitted, TextKeyHash,
                       std::equal_to<>>
        fitted_;
    // The size chosen for a text, its element and its sizes.
    std::unordered_map<std::tuple<std::string, bool, int, int, int, int, int>, Sized, TextKeyHash,
                       std::equal_to<>>
        sized_;
    // Of this walk: a grid and where in its tiles, the size they share.
    std::map<std::pair<const Engine::SceneObject*, std::string>, int> gridSizes_;
    // The element being drawn, for the steps it adds.
    const Engine::SceneObject* drawing_ = nullptr;
    std::vector<DrawStep> steps_;
    std::vector<DrawStep> drawn_;
    Engine::LayoutEngine layout_;
    Engine::Viewport viewport_{};
    std::vector<PixelRect> clips_;
    PixelRect screen_{};
    const Engine::Button* focus_ = nullptr;
    const Engine::Button* walkedFocus_ = nullptr;
    bool focusFound_ = false;
    PixelRect focusRect_{};
    int focusRadius_ = 0;
    // What the last walk saw, and what the list on screen was walked from.
    std::uint64_t collectedRevision_ = 0;
    int collectedWidth_ = -1;
    int collectedHeight_ = -1;
    const Engine::Button* collectedFocus_ = nullptr;
    std::uint64_t collectedTextScale_ = 0;
    std::uint64_t walkedTextScale_ = 0;
    std::uint64_t walkedRevision_ = 0;
    int walkedWidth_ = -1;
    int walkedHeight_ = -1;
    bool valid_ = false;
    bool mirrored_ = false;
    // Kept from walk to walk, so that a walk reading the same writes nothing.
    std::vector<MirrorNode> mirror_;
    std::uint64_t mirrorRevision_ = 0;
    // While walking: a node as noted, put into words only if it stays (what
    // a pop-up covers is noted, then left out). Its words are the scene's
    // own, read before the walk ends.
    struct Pending {
        MirrorNode::Role role = MirrorNode::Role::Text;
        bool modal = false;
        bool disabled = false;
        bool focused = false;
        bool urgent = false;
        // Its name is a drawn text (whose lines are read as one).
        bool drawnName = false;
        const void* element = nullptr;
        // The enclosing dialog's index; where its subtree ends (the nodes
        // after it up to there lie within it).
        int parent = -1;
        int end = 0;
        PixelRect rect{};
        float value = 0.0f;
        // Null for none; a button with none and a bar take the texts inside.
        const std::string* name = nullptr;
        const std::string* state = nullptr;
        // A button with no words at all: its element's name.
        const std::string* fallback = nullptr;
    };
    // A text drawn inside a button or a bar, which becomes part of its name.
    struct Piece {
        int node;
        const std::string* text;
    };
    // The nodes open for the element being walked, and the elements that
    // block taps with the node count where each was met.
    struct MirrorOpen {
        const Engine::SceneObject* object;
        int node;
    };
    struct MirrorBlocker {
        int at;
        PixelRect rect;
    };
    const Engine::Scene* mirroredScene_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<Piece> mirrorPieces_;
    std::vector<MirrorOpen> mirrorOpen_;
    std::vector<int> mirrorDialogs_;
    std::vector<MirrorBlocker> mirrorBlockers_;
    std::vector<int> mirrorKept_;
    std::string mirrorWords_;
    std::uint64_t walks_ = 0;
    std::uint64_t draws_ = 0;
    std::uint64_t unchanged_ = 0;
    Stats stats_{};
};

}  // namespace Tarvic::Frontends::Shared
