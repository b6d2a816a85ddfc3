#pragma once

#include <string>
#include <utility>

#include "engine/Component.h"
#include "engine/Event.h"

namespace Memdra::Localization {

// Binds the text label on the same object to a localization key and shows
// its text from its creation on (when the key is known then), again on its
// first frame and after every locale load.
class LocalizedText : public Tarvic::Engine::Component {
public:
    LocalizedText() = default;
    // What the text fills: the label, the glyph the terminal shows for the
    // element, or the name a screen reader says for it (Engine::Spoken).
    enum class Target { label, terminalGlyph, spokenName };

    explicit LocalizedText(std::string key, bool dontUppercase = false,
                           Target fills = Target::label)
        : Key(std::move(key)), DontUppercase(dontUppercase), target(fills) {}

    std::string Key;
    // Labels are shown in capitals unless this is set.
    bool DontUppercase = false;
    Target target = Target::label;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void SetText();
    void OnUpdateLocalizedText(const void* sender, const Tarvic::Engine::EventArgs& arguments);

    Tarvic::Engine::Subscription<> updateLocale;
};

}  // namespace Memdra::Localization
