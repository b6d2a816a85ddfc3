#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "engine/Scene.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"

namespace Tarvic::Engine {

// Drives a scene at its target frame rate. The clock is the platform's (or an
// injected one), and the real-time loop takes its sleep from the caller so
// that tests and the scripted driver never wait.
class FrameLoop {
public:
    // Without a clock the loop reads Platform::Services::GetClock() each time.
    explicit FrameLoop(Scene& scene, const Platform::Clock* clock = nullptr);

    // One frame now: sets the scene's DeltaTime from the clock, then Step().
    void RunFrame();

    // Frames until keepGoing() says no (asked before each frame), sleeping
    // between them to hold the scene's TargetFrameRate. A frame that runs late
    // moves the schedule instead of bursting frames to catch up; a target of 0
    // or less runs frames back to back.
    void Run(const std::function<bool()>& keepGoing,
             const std::function<void(std::chrono::nanoseconds)>& sleep);

    // The time one frame should take at the scene's target rate (0 when unlimited).
    std::chrono::nanoseconds FrameInterval() const;
    std::uint64_t FramesRun() const { return framesRun_; }
    // From a sleep that went past the schedule on purpose (an idle screen):
    // the next frame starts a new one instead of counting itself late.
    void RestartSchedule() { nextFrame_.reset(); }

private:
    Platform::DateTime Now() const;

    Scene* scene_;
    const Platform::Clock* clock_;
    std::optional<Platform::DateTime> lastFrameStart_;
    std::optional<Platform::DateTime> nextFrame_;
    std::uint64_t framesRun_ = 0;
};

}  // namespace Tarvic::Engine
