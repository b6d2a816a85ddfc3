#pragma once

#include "engine/Component.h"

namespace Tarvic::Engine {
class TextLabel;
}

namespace Memdra::Tools {

// Developer frame-rate counter: the label on the same element shows the
// average frames per second of the last 51 frames.
class Fps : public Tarvic::Engine::Component {
public:
    static constexpr int Window = 51;

    float Sum() const { return sum; }
    int Count() const { return cnt; }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    Tarvic::Engine::TextLabel* label = nullptr;
    float sum = 0.0f;
    int cnt = 0;
};

}  // namespace Memdra::Tools
