#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/AwayReport.h"
#include "engine/View.h"

namespace Tarvic::Scripts::UI::MainScreen {

// Says to a screen reader what finishes while the game is played: a research,
// a construction or an upgrade, a trip back. The page's mirror speaks it
// through its live region, as it speaks events, alerts and the away report.
// What finished while the game was closed is the away report's to say: the
// first look, after the first frame's catch-up, takes the model as it is.
// Looks only when the model's revision moved.
//
// Template (the main screen's "FinishSpeech", last of all so that nothing
// drawn covers it): "First" and "Second", which take turns, so that the same
// words said twice are said again.
class FinishSpeech : public Engine::View {
public:
    // What is being said now (empty before anything finished).
    const std::string& Said() const;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnFrame() override;

private:
    Engine::SceneObject* first = nullptr;
    Engine::SceneObject* second = nullptr;
    std::optional<Core::AwayReport::Snapshot> before;
    std::uint64_t revision = 0;
    // The element that spoke last, if any.
    Engine::SceneObject* speaking = nullptr;
};

}  // namespace Tarvic::Scripts::UI::MainScreen
