// One frame of a screen the size of the building screen: a list of 30 items
// of ten elements each (about 300 elements), every item's view rewriting its
// bar each frame as the views of a running job do.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Image.h"
#include "engine/LayoutEngine.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "engine/TextRenderer.h"
#include "engine/View.h"
#include "platform/Log.h"

namespace {

using namespace Tarvic::Engine;

constexpr int Items = 30;

// ItemView binds to the names "progress" and "percentText", so renaming either here means changing
// BindElements too. The bar starts empty and the text at "0/100", which is what ItemView shows for
// zero points.
constexpr const char* ItemJson = R"({
  "layout": {"size": [0, 140]},
  "image": {"style": "item"},
  "button": true,
  "children": [
    {"name": "Icon", "layout": {"anchor": "left", "position": [20, 0], "size": [96, 96]},
     "image": {"picture": "Sprites/GameElements/Building/hut"}},
    {"name": "Name", "layout": {"anchor": "stretch-top", "position": [60, 10], "size": [-160, 40]},
     "text": {"text": "Hut", "style": "heading"}},
    {"name": "Description", "layout": {"anchor": "stretch-top", "position": [60, 50], "size": [-160, 40]},
     "text": {"text": "Shelter for the tribe", "style": "small"}},
    {"name": "Bar", "layout": {"anchor": "stretch-bottom", "position": [60, -10], "size": [-160, 30]},
     "children": [
       {"name": "Back", "image": {"style": "barBack"}, "terminal": {"hidden": true}},
       {"name": "progress", "image": {"style": "barFill", "fill": 0}},
       {"name": "percentText", "text": {"text": "0/100", "style": "barText"}}]},
    {"name": "Badges", "layout": {"anchor": "right", "position": [-20, 0], "size": [40, 100]},
     "list": {"spacing": 4}, "children": [
       {"name": "Lock", "layout": {"size": [0, 30]}, "image": {"colour": "locked"}},
       {"name": "Check", "layout": {"size": [0, 30]}, "image": {"colour": "met"}, "active": false}]}
  ]})";

// "Items" has no children here; Screen finds it by that name and fills it with the list items, so
// the name must stay in step with both lookups.
constexpr const char* ScreenJson = R"({
  "image": {"style": "screen"},
  "children": [
    {"name": "Title", "layout": {"anchor": "stretch-top", "size": [0, 100]},
     "text": {"text": "Buildings", "style": "title"}},
    {"name": "Items", "layout": {"offsetMin": [20, 120], "offsetMax": [-20, -140], "clip": true},
     "list": {"padding": 10, "spacing": 8}},
    {"name": "Close", "layout": {"anchor": "bottom", "position": [0, -20], "size": [200, 100]},
     "button": true, "children": [{"name": "Label", "text": {"text": "Close", "style": "button"}}]}
  ]})";

// What a list item's view does every frame while its job runs.
class ItemView : public View {
public:
    float points = 0.0f;

protected:
    void BindElements(TemplateBinding& binding) override {
        binding.Bind("progress", progress_).Bind("percentText", text_);
    }
    void OnFrame() override {
        // A step of 0.25 is exact in binary floating point, so no rounding builds up: frame 400
        // reaches 100 and still shows it, and frame 401 makes 100.25, which wraps to 0.
        points += 0.25f;
        if (points > 100.0f)
            points = 0.0f;
        // Bar and text move at different rates: 37.25 to 37.75 points give fills of 0.3725 to
        // 0.3775, while the cast below cuts them all to "37/100". The bar changes each frame, the
        // wording of the text about every fourth.
        progress_->SetFill(points / 100.0f);
        text_->SetText(std::to_string(static_cast<int>(points)) + "/100");
    }

private:
    // Borrowed pointers to the item's elements, set through BindElements. OnFrame uses them
    // without a null check, so binding has to come before the first frame.
    Image* progress_ = nullptr;
    TextLabel* text_ = nullptr;
};

struct Screen {
    Screen() {
        Tarvic::Platform::Log::ClearSinks();
        // The templates are shared by the whole process, so they are emptied before the
        // definitions here and again in the destructor. Two Screens alive together would disturb
        // each other's templates.
        Templates::Reset();
        Templates::Define("bench/Item", ItemJson);
        Templates::Define("bench/Screen", ScreenJson);
        root = Templates::Instantiate("bench/Screen", scene.Root());
        SceneObject* items = root->FindChild("Items");
        for (int i = 0; i < Items; ++i)
            Templates::Create<ItemView>("bench/Item", *items);
        // One step before any timing keeps the first-frame work of the new items out of the
        // measured loops.
        scene.Step();
    }
    ~Screen() { Templates::Reset(); }

    // Counts the object itself plus all its descendants, with no filter on whether they are
    // active.
    std::size_t Count(const SceneObject& object) const {
        std::size_t count = 1;
        for (const auto& child : object.Children())
            count += Count(*child);
        return count;
    }

    Scene scene;
    SceneObject* root = nullptr;
};

void BM_FrameStepAndLayout(benchmark::State& state) {
    Screen screen;
    LayoutEngine layout;
    for (auto _ : state) {
        screen.scene.Step();
        benchmark::DoNotOptimize(layout.Update(screen.scene, 1080, 1920));
    }
    state.counters["elements"] = static_cast<double>(screen.Count(*screen.root));
}
BENCHMARK(BM_FrameStepAndLayout);

void BM_LayoutPass(benchmark::State& state) {
    Screen screen;
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutEngine::Compute(screen.scene.Root(), 1080, 1920));
}
BENCHMARK(BM_LayoutPass);

void BM_Step(benchmark::State& state) {
    Screen screen;
    for (auto _ : state)
        screen.scene.Step();
}
BENCHMARK(BM_Step);

void BM_TextRender(benchmark::State& state) {
    Screen screen;
    TextRenderer renderer;
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.Render(*screen.root));
}
BENCHMARK(BM_TextRender);

// Opening the screen: every item built from its (cached) template.
void BM_InstantiateScreen(benchmark::State& state) {
    // The constructor has already put 30 items in the list, so the first iteration destroys 60,
    // its own 30 included.
    Screen screen;
    SceneObject* items = screen.root->FindChild("Items");
    for (auto _ : state) {
        for (int i = 0; i < Items; ++i)
            Templates::Create<ItemView>("bench/Item", *items);
        // The loop walks the list while destroying its members, so it relies on Destroy leaving
        // that list intact until the Step below.
        for (const auto& child : items->Children())
            child->Destroy();
        screen.scene.Step();
    }
}
BENCHMARK(BM_InstantiateScreen);

}  // namespace
