#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/LayoutEngine.h"
#include "engine/SceneObject.h"
#include "engine/TapRouter.h"
#include "engine/TextFit.h"
#include "engine/TextLabel.h"
#include "frontends/window/SceneRenderer.h"
#include "tests/frontends/window/SdlFixture.h"

namespace Tarvic::Frontends::Window::Testing {

// What a player would see as broken, read from the list of steps a drawing
// played (each step knows its element, a text step its label):
//   - a text covered by an opaque panel or picture drawn after it, unless a
//     screen, a pop-up or the guide covers it on purpose (the cover belongs to
//     another element that blocks taps than the text does);
//   - a text whose contrast against what is drawn behind it is below 4.5:1
//     (3:1 for large text: 24 px, or 18.66 px bold, at 360x640), WCAG 2.x;
//   - a text drawn smaller than the least size at the window's size;
//   - a text drawn outside its element;
//   - a text running over a shape or picture drawn before it that is not its
//     background: one of its own element or an ancestor's, or one whose
//     element holds the text's whole box (a tile's back, a bar's back and
//     fill for the bar's own text); a sibling's bar or icon holds only part;
//   - a text cut short (an ellipsis where the text has none), but for the
//     descriptions, which may end with one on a word boundary;
//   - a word broken between characters where its language allows no break.
// What lies behind a text is the drawing played again without any text, read
// back from the canvas: pictures count with their own pixels.
class DrawAudit {
public:
    struct Fault {
        std::string path;
        std::string what;
    };
    struct Contrast {
        std::string path;
        std::string text;
        double ratio = 0.0;
    };

    // 12 px at 360x640: the smallest text a phone player can read.
    static constexpr float LeastTextAtPhoneSize = 12.0f;

    DrawAudit(SceneRenderer& renderer, Canvas& canvas) : renderer_(&renderer), canvas_(&canvas) {}

    // Checks the renderer's last drawing on `canvas`, which it leaves holding
    // the drawing without its texts.
    std::vector<Fault> Run() {
        faults_.clear();
        contrasts_.clear();
        const auto& steps = renderer_->List().Drawn();
        const float scale = renderer_->LastViewport().scale;
        std::vector<Shared::DrawStep> backdrop;
        for (const auto& step : steps) {
            if (step.label == nullptr)
                backdrop.push_back(step);
        }
        renderer_->Replay(backdrop, canvas_->Width(), canvas_->Height());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps[i].label != nullptr)
                CheckText(steps, i, scale);
        }
        return faults_;
    }

    // Each text's contrast, from the last Run.
    const std::vector<Contrast>& Contrasts() const { return contrasts_; }

    static double Luminance(SDL_Color colour) {
        const auto channel = [](Uint8 value) {
            const double c = value / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.r) + 0.7152 * channel(colour.g) + 0.0722 * channel(colour.b);
    }
    static double Ratio(SDL_Color a, SDL_Color b) {
        const double la = Luminance(a);
        const double lb = Luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
    // Whether text of that size (the pixels at 360x640) counts as large.
    static bool Large(float phonePixels, bool bold) {
        return phonePixels >= 24.0f || (bold && phonePixels >= 18.66f);
    }

    // 44x44 CSS pixels: the least a thumb hits surely (at 360x640 a window
    // pixel is a phone's CSS pixel).
    static constexpr float LeastTapTarget = 44.0f;

    // Every button a tap can reach that a thumb would miss: its centre does
    // not tap it, or a point of the 44x44 square (phone pixels) around it, as
    // the window shows it through `viewport`, taps nothing. (Where two
    // buttons lie closer than a thumb, their squares share the space between
    // them, and a point there taps the nearer one.) `scale` is the window's
    // pixels per phone pixel.
    static std::vector<Fault> SmallTapTargets(const Engine::SceneObject& root,
                                              const Engine::Viewport& viewport, float scale) {
        std::vector<Fault> faults;
        const float half = (LeastTapTarget / 2.0f - 0.5f) * scale;
        for (Engine::Button* button : Engine::TapRouter::Tappables(root)) {
            const auto* layout = button->Owner().GetComponent<Engine::Layout>();
            if (layout == nullptr || !layout->HasRect())
                continue;
            if (ScrolledOut(button->Owner(), layout->ComputedRect()))
                continue;
            const Engine::Rect box = layout->PixelRect();
            const float cx = box.x + box.width / 2.0f;
            const float cy = box.y + box.height / 2.0f;
            const Engine::Rect edges = SeenWithin(button->Owner());
            // The first point of the square's grid that misses, if any.
            const auto miss = [&]() -> std::string {
                for (const float dx : {-half, 0.0f, half}) {
                    for (const float dy : {-half, 0.0f, half}) {
                        // A thumb by the screen's edge lands on the edge, and
                        // so does one by the edge of a list that scrolls the
                        // button partly out of sight.
                        const Engine::Vec2 at = viewport.ToReference({cx + dx, cy + dy});
                        const Engine::Vec2 point{std::clamp(at.x, edges.x, edges.Right() - 0.01f),
                                                 std::clamp(at.y, edges.y, edges.Bottom() - 0.01f)};
                        const Engine::Button* hit = Engine::TapRouter::HitTest(root, point);
                        const bool centre = dx == 0.0f && dy == 0.0f;
                        if (centre ? hit != button : hit == nullptr)
                            return "a thumb " + std::to_string(std::lround(dx / scale)) + "," +
                                   std::to_string(std::lround(dy / scale)) +
                                   " px from its centre at 360x640 taps " +
                                   (hit != nullptr ? hit->Owner().Path() : std::string("nothing"));
                    }
                }
                return {};
            };
            if (const std::string what = miss(); !what.empty())
                faults.push_back({button->Owner().Path(), what});
        }
        return faults;
    }

private:
    // The part of the screen where the element can be seen: the screen
    // within the lists that clip it (reference units).
    static Engine::Rect SeenWithin(const Engine::SceneObject& element) {
        float left = 0.0f;
        float top = 0.0f;
        float right = Engine::LayoutEngine::ReferenceWidth;
        float bottom = Engine::LayoutEngine::ReferenceHeight;
        for (const Engine::SceneObject* node = element.Parent(); node != nullptr;
             node = node->Parent()) {
            const auto* layout = node->GetComponent<Engine::Layout>();
            if (layout == nullptr || !layout->ClipsChildren() || !layout->HasRect())
                continue;
            const Engine::Rect& clip = layout->ComputedRect();
            left = std::max(left, clip.x);
            top = std::max(top, clip.y);
            right = std::min(right, clip.Right());
            bottom = std::min(bottom, clip.Bottom());
        }
        return {left, top, std::max(0.01f, right - left), std::max(0.01f, bottom - top)};
    }

    // A list that clips its children has scrolled the element's centre out
    // of sight: there it takes no thumb.
    static bool ScrolledOut(const Engine::SceneObject& element, const Engine::Rect& rect) {
        const Engine::Vec2 centre{rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f};
        for (const Engine::SceneObject* node = element.Parent(); node != nullptr;
             node = node->Parent()) {
            const auto* layout = node->GetComponent<Engine::Layout>();
            if (layout != nullptr && layout->ClipsChildren() && layout->HasRect() &&
                !layout->ComputedRect().Contains(centre))
                return true;
        }
        return false;
    }

    static Shared::PixelRect Intersection(const Shared::PixelRect& a, const Shared::PixelRect& b) {
        const Shared::PixelRect both = a.Intersect(b);
        return both.Empty() ? Shared::PixelRect{} : both;
    }
    static bool Inside(const Shared::PixelRect& outer, int x, int y) {
        return x >= outer.x && y >= outer.y && x < outer.x + outer.w && y < outer.y + outer.h;
    }

    // The element under which a text or cover sits: the nearest one that
    // blocks taps (a screen, a pop-up, a step of the guide), else the root.
    static const Engine::SceneObject* LayerOf(const Engine::SceneObject* element) {
        const Engine::SceneObject* node = element;
        while (node != nullptr) {
            const auto* layout = node->GetComponent<Engine::Layout>();
            if (layout != nullptr && layout->BlocksTaps())
                return node;
            if (node->Parent() == nullptr)
                return node;
            node = node->Parent();
        }
        return nullptr;
    }

    // Whether `element` lies in the subtree of `ancestor`.
    static bool Holds(const Engine::SceneObject* ancestor, const Engine::SceneObject* element) {
        for (const Engine::SceneObject* node = element; node != nullptr; node = node->Parent()) {
            if (node == ancestor)
                return true;
        }
        return false;
    }

    static bool Covers(const Shared::DrawStep& step) {
        if (step.label != nullptr)
            return false;
        return (step.kind == Shared::DrawStep::Kind::Fill && step.colour.a == 255) ||
               (step.kind == Shared::DrawStep::Kind::Picture && step.colour.a == 255);
    }

    static SDL_Color Over(SDL_Color below, Engine::Colour above) {
        const double a = above.a / 255.0;
        const auto mix = [a](Uint8 under, Uint8 over) {
            return static_cast<Uint8>(std::lround(under * (1.0 - a) + over * a));
        };
        return {mix(below.r, above.r), mix(below.g, above.g), mix(below.b, above.b), 255};
    }

    void CheckText(const std::vector<Shared::DrawStep>& steps, std::size_t index, float scale) {
        const Shared::DrawStep& step = steps[index];
        const Engine::TextLabel& label = *step.label;
        const Engine::SceneObject* element = step.element;
        const std::string path = element != nullptr ? element->Path() : std::string("?");
        const Shared::PixelRect painted = step.Painted();
        if (painted.w <= 0 || painted.h <= 0)
            return;

        // Size: the least size scaled from the phone's to this window's. At
        // a larger text size a text may be drawn smaller than the player's
        // size where that would not fit: what counts is the size drawn.
        const int drawn = step.PixelSize();
        const float least = LeastTextAtPhoneSize * scale * 2.0f;
        if (static_cast<float>(drawn) + 0.5f < least)
            Add(path, "text \"" + label.Text() + "\" is drawn at " + std::to_string(drawn) + " px");

        // Whole, unless it is a description; no word broken where its language keeps it.
        if (const auto* layout =
                element != nullptr ? element->GetComponent<Engine::Layout>() : nullptr) {
            const Engine::Rect box = layout->PixelRect();
            bool split = false;
            const std::string fitted =
                renderer_->FitText(label, drawn, std::max(1, static_cast<int>(box.width)),
                                   static_cast<int>(box.height), &split);
            if (split)
                Add(path, "text \"" + label.Text() + "\" breaks inside a word: \"" + fitted + "\"");
            const auto ends = [](const std::string& text, std::string_view end) {
                return text.size() >= end.size() &&
                       text.compare(text.size() - end.size(), end.size(), end) == 0;
            };
            const bool description = element->Name().find("Description") != std::string::npos ||
                                     element->Name() == "InProgressDesctiption";
            if (!description && ends(fitted, Engine::TextFit::Ellipsis) &&
                !ends(label.Text(), Engine::TextFit::Ellipsis))
                Add(path, "text \"" + label.Text() + "\" is cut to \"" + fitted + "\"");
        }

        // Inside its element (a pixel of rounding allowed).
        if (const auto* layout =
                element != nullptr ? element->GetComponent<Engine::Layout>() : nullptr) {
            const Engine::Rect box = layout->PixelRect();
            const auto left = static_cast<float>(painted.x);
            const auto top = static_cast<float>(painted.y);
            const auto right = static_cast<float>(painted.Right());
            const auto bottom = static_cast<float>(painted.Bottom());
            if (left < box.x - 1.5f || top < box.y - 1.5f || right > box.Right() + 1.5f ||
                bottom > box.Bottom() + static_cast<float>(drawn) / 2.0f + 1.5f)
                Add(path, "text \"" + label.Text() + "\" runs out of its element");
        }

        // Shapes drawn before it that it runs over.
        const Engine::SceneObject* layer = LayerOf(element);
        if (const std::string over = RunsOver(steps, index, layer); !over.empty())
            Add(path, "text \"" + label.Text() + "\" runs over \"" + over + "\"");

        // Covers drawn later.
        bool coveredOnPurpose = false;
        SDL_Color foreground{label.TextColour().r, label.TextColour().g, label.TextColour().b, 255};
        for (std::size_t later = index + 1; later < steps.size(); ++later) {
            const Shared::DrawStep& cover = steps[later];
            const Shared::PixelRect both = Intersection(painted, cover.Painted());
            if (both.w < 2 || both.h < 2)
                continue;
            if (cover.label == nullptr && cover.element != nullptr &&
                LayerOf(cover.element) != layer && !Holds(LayerOf(cover.element), element)) {
                // A screen, pop-up or step of the guide (or its shade) over it;
                // not something of a layer below the text's, such as a
                // button of the main screen drawn over a screen.
                coveredOnPurpose = true;
                continue;
            }
            if (Covers(cover)) {
                Add(path, "text \"" + label.Text() + "\" lies under \"" +
                              (cover.element != nullptr ? cover.element->Path() : "?") + "\"");
                return;
            }
            // A see-through panel over the text (a pressed or disabled look)
            // tints the text as it tints what is behind it.
            if (cover.kind == Shared::DrawStep::Kind::Fill && cover.label == nullptr &&
                Inside(cover.Painted(), painted.x + painted.w / 2, painted.y + painted.h / 2))
                foreground = Over(foreground, cover.colour);
        }
        if (coveredOnPurpose)
            return;

        // Contrast against the pixels behind it: the ratio nine in ten of
        // them reach (pictures behind a text are seldom even).
        std::vector<double> ratios;
        const Shared::PixelRect inside =
            Intersection(painted, {0, 0, canvas_->Width(), canvas_->Height()});
        const int stepX = std::max(1, inside.w / 24);
        const int stepY = std::max(1, inside.h / 8);
        for (int y = inside.y; y < inside.y + inside.h; y += stepY) {
            for (int x = inside.x; x < inside.x + inside.w; x += stepX)
                ratios.push_back(Ratio(foreground, canvas_->At(x, y)));
        }
        if (ratios.empty())
            return;
        std::sort(ratios.begin(), ratios.end());
        const double ratio = ratios[ratios.size() / 10];
        contrasts_.push_back({path, label.Text(), ratio});
        const double needed =
            Large(static_cast<float>(drawn) / (2.0f * scale), label.Bold()) ? 3.0 : 4.5;
        if (ratio + 1e-9 < needed) {
            char text[64];
            std::snprintf(text, sizeof text, "%.2f:1 (needs %.1f:1)", ratio, needed);
            Add(path, "text \"" + label.Text() + "\" has a contrast of " + text);
        }
    }

    // The element of the first shape before the text that the text runs
    // over without it being the text's background; empty when none.
    static std::string RunsOver(const std::vector<Shared::DrawStep>& steps, std::size_t index,
                                const Engine::SceneObject* layer) {
        const Shared::DrawStep& text = steps[index];
        const auto* textLayout = text.element->GetComponent<Engine::Layout>();
        if (textLayout == nullptr)
            return {};
        const Shared::PixelRect box = Shared::PixelRect::Snap(textLayout->PixelRect());
        const Shared::PixelRect painted = text.Painted();
        for (std::size_t before = 0; before < index; ++before) {
            const Shared::DrawStep& shape = steps[before];
            if (shape.label != nullptr || shape.element == nullptr ||
                (shape.kind != Shared::DrawStep::Kind::Fill &&
                 shape.kind != Shared::DrawStep::Kind::Picture) ||
                shape.colour.a == 0)
                continue;
            const Shared::PixelRect both = Intersection(painted, shape.Painted());
            if (both.w < 2 || both.h < 2)
                continue;
            if (Holds(shape.element, text.element) || Holds(text.element, shape.element) ||
                LayerOf(shape.element) != layer)
                continue;
            const auto* shapeLayout = shape.element->GetComponent<Engine::Layout>();
            if (shapeLayout == nullptr ||
                Shared::PixelRect::Snap(shapeLayout->PixelRect()).Contains(box))
                continue;
            // Something of the text's own drawn over the shape hides it.
            bool hidden = false;
            for (std::size_t between = before + 1; between < index && !hidden; ++between) {
                const Shared::DrawStep& lid = steps[between];
                hidden = lid.label == nullptr && lid.element != nullptr && Covers(lid) &&
                         lid.Painted().Contains(both);
            }
            if (!hidden)
                return shape.element->Path();
        }
        return {};
    }

    void Add(const std::string& path, std::string what) {
        faults_.push_back({path, std::move(what)});
    }

    SceneRenderer* renderer_;
    Canvas* canvas_;
    std::vector<Fault> faults_;
    std::vector<Contrast> contrasts_;
};

}  // namespace Tarvic::Frontends::Window::Testing
