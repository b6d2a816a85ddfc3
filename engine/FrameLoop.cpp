#include "engine/FrameLoop.h"

#include "platform/Services.h"

namespace Tarvic::Engine {

FrameLoop::FrameLoop(Scene& scene, const Platform::Clock* clock) : scene_(&scene), clock_(clock) {}

Platform::DateTime FrameLoop::Now() const {
    return clock_ != nullptr ? clock_->Now() : Platform::Services::GetClock().Now();
}

std::chrono::nanoseconds FrameLoop::FrameInterval() const {
    const int rate = scene_->TargetFrameRate();
    // Zero means no pacing: Run then never sleeps, and a first frame gets a delta of 0.
    if (rate <= 0)
        return std::chrono::nanoseconds(0);
    return std::chrono::nanoseconds(1'000'000'000LL / rate);
}

void FrameLoop::RunFrame() {
    const Platform::DateTime now = Now();
    double delta = 0.0;
    if (lastFrameStart_) {
        // A wall clock may be set back; a frame never lasts less than nothing.
        const auto elapsed = (now - *lastFrameStart_).ToChrono();
        delta = elapsed.count() > 0 ? std::chrono::duration<double>(elapsed).count() : 0.0;
    } else {
        delta = std::chrono::duration<double>(FrameInterval()).count();
    }
    lastFrameStart_ = now;
    scene_->SetDeltaTime(delta);
    const Platform::FrameTime frame;
    scene_->Step();
    ++framesRun_;
}

void FrameLoop::Run(const std::function<bool()>& keepGoing,
                    const std::function<void(std::chrono::nanoseconds)>& sleep) {
    nextFrame_.reset();
    auto& nextFrame = nextFrame_;
    while (keepGoing()) {
        const auto interval = FrameInterval();
        const Platform::DateTime start = Now();
        if (!nextFrame || interval.count() == 0)
            nextFrame = start;
        RunFrame();
        if (interval.count() == 0)
            continue;
        *nextFrame = *nextFrame + Platform::TimeSpan::FromChrono(interval);
        const Platform::DateTime after = Now();
        const auto wait = (*nextFrame - after).ToChrono();
        if (wait.count() > 0) {
            if (wait > interval) {
                // The clock went back: start the schedule again from here.
                nextFrame = after + Platform::TimeSpan::FromChrono(interval);
                sleep(interval);
            } else {
                sleep(wait);
            }
        } else if (-wait >= interval) {
            // More than a frame late: drop the backlog.
            nextFrame = after;
        }
    }
}

}  // namespace Tarvic::Engine
