#pragma once

namespace Tarvic::Engine {
class SceneObject;
}

namespace Tarvic::UI {

// Fixed captions of the screens' templates come from the localization file:
// an element with a text label and
//   "data": { "caption": "screen_close" }            (shown in capitals)
//   "data": { "caption": "...", "keepCase": true }    (as written)
// gets a LocalizedText bound to that key, which fills it from its first frame.
class ScreenCaptions {
public:
    ScreenCaptions() = delete;

    // Every such element of the subtree, root included; elements that are
    // already bound are left alone.
    static void Attach(Engine::SceneObject& root);
};

}  // namespace Tarvic::UI
