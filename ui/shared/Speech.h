#pragma once

#include <string>

#include "engine/Spoken.h"

namespace Tarvic::Engine {
class SceneObject;
}  // namespace Tarvic::Engine
namespace Tarvic::Core::Model {
class Requirements;
}

namespace Tarvic::UI {

// What the screens say to a screen reader where their pictures and short
// words do not say it (the page's mirror reads it), in the player's language.
class Speech {
public:
    Speech() = delete;

    // The element's spoken words, made when it has none yet.
    static Engine::Spoken& Of(Engine::SceneObject& element);
    // "10 seconds", "2 minutes", "1 hour and 5 minutes": the two largest
    // units, the last one rounded up as the screens write it.
    static std::string Duration(double seconds);
    // "locked: needs Gathering, Fire": the technologies and buildings not
    // there yet, else the resources and people missing; "locked" when the
    // requirements do not say.
    static std::string Locked(const Core::Model::Requirements& requirements);
};

}  // namespace Tarvic::UI
