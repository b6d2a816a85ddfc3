#include "engine/Tip.h"

#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/SceneWalker.h"

namespace Tarvic::Engine {

namespace {

// One pointer, one scene at a time: the front end's.
struct State {
    const Scene* scene = nullptr;
    Tip::Pointed pointed;
};

State& TheState() {
    static State state;
    return state;
}

void Set(Scene& scene, Tip::Pointed pointed) {
    State& state = TheState();
    const bool same = state.scene == &scene && state.pointed.shown == pointed.shown &&
                      state.pointed.text == pointed.text &&
                      state.pointed.anchor.x == pointed.anchor.x &&
                      state.pointed.anchor.y == pointed.anchor.y &&
                      state.pointed.anchor.width == pointed.anchor.width &&
                      state.pointed.anchor.height == pointed.anchor.height;
    state.scene = &scene;
    state.pointed = std::move(pointed);
    if (!same)
        scene.MarkChanged();
}

}  // namespace

const Tip* Tip::At(const SceneObject& root, Vec2 point) {
    const Tip* hit = nullptr;
    SceneWalker::Walk(root, [&](const SceneWalker::Element& element) {
        const bool inside = element.placed != nullptr && element.placed->Contains(point);
        if (inside) {
            const Tip* tip = element.object.GetComponent<Tip>();
            const Button* button = element.object.GetComponent<Button>();
            if (tip != nullptr && !tip->Text().empty())
                hit = tip;
            else if (element.layout->BlocksTaps() || (button != nullptr && button->IsTappable()))
                hit = nullptr;
        }
        // A clipping element hides its children outside it.
        return inside || element.layout == nullptr || !element.layout->ClipsChildren();
    });
    return hit;
}

void Tip::PointAt(Scene& scene, Vec2 point) {
    const Tip* tip = At(scene.Root(), point);
    const Layout* layout = tip != nullptr ? tip->Owner().GetComponent<Layout>() : nullptr;
    if (tip == nullptr || layout == nullptr || !layout->HasRect()) {
        Clear(scene);
        return;
    }
    Set(scene, {true, tip->Text(), layout->ComputedRect()});
}

void Tip::Clear(Scene& scene) {
    Set(scene, {});
}

void Tip::Forget(const Scene& scene) {
    State& state = TheState();
    if (state.scene == &scene)
        state = State{};
}

const Tip::Pointed& Tip::Current(const Scene& scene) {
    static const Pointed none;
    const State& state = TheState();
    return state.scene == &scene ? state.pointed : none;
}

}  // namespace Tarvic::Engine
