#include "ui/main/Fps.h"

#include <string>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "model/ModelMath.h"

namespace Memdra::Tools {

void Fps::OnCreate() {
    label = Owner().GetComponent<Tarvic::Engine::TextLabel>();
}

void Fps::OnFrame() {
    const double seconds = GetScene().DeltaTime();
    // The first frame has no duration; a rate of infinity would spoil the
    // whole window, so frames without one are left out.
    if (!(seconds > 0.0))
        return;
    cnt += 1;
    sum += static_cast<float>(1.0 / seconds);
    if (cnt >= Window) {
        if (label != nullptr)
            label->SetText(std::to_string(
                Tarvic::Core::Model::ModelMath::RoundHalfEven(sum / static_cast<float>(cnt))));
        sum = 0.0f;
        cnt = 0;
    }
}

}  // namespace Memdra::Tools
