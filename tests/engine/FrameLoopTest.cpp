#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/FrameLoop.h"
#include "platform/Clock.h"
#include "platform/TimeSpan.h"

namespace Tarvic::Engine {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

class Ticker : public Component {
public:
    std::vector<double> deltas;
    Platform::FakeClock* clock = nullptr;
    Platform::TimeSpan work;

protected:
    void OnFrame() override {
        deltas.push_back(GetScene().DeltaTime());
        clock->Advance(work);  // the frame's own cost
    }
};

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ticker.clock = &clock;
        scene.SetTargetFrameRate(50);  // 20 ms a frame
    }
    // Sleeps by moving the fake clock, and records every wait.
    void RunFrames(int frames) {
        int left = frames;
        loop.Run([&] { return left-- > 0; },
                 [&](nanoseconds wait) {
                     sleeps.push_back(wait);
                     clock.Advance(Platform::TimeSpan::FromChrono(wait));
                 });
    }

    Platform::FakeClock clock{Platform::DateTime(638'000'000'000'000'000LL)};
    Scene scene;
    Ticker& ticker = scene.CreateObject("Ticker").AddComponent<Ticker>();
    FrameLoop loop{scene, &clock};
    std::vector<nanoseconds> sleeps;
};

TEST_F(FrameLoopTest, RunHoldsTheTargetRateAndReportsFrameDurations) {
    ticker.work = Platform::TimeSpan::FromMilliseconds(5);
    RunFrames(4);
    EXPECT_EQ(scene.FrameCount(), 4u);
    EXPECT_EQ(loop.FrameInterval(), milliseconds(20));
    // The first frame assumes one interval; later ones measure frame to frame.
    EXPECT_EQ(ticker.deltas, (std::vector<double>{0.02, 0.02, 0.02, 0.02}));
    EXPECT_EQ(sleeps, (std::vector<nanoseconds>(4, milliseconds(15))));
}

TEST_F(FrameLoopTest, ALateFrameDoesNotCauseABurstAndAClockSetBackDoesNotStall) {
    ticker.work = Platform::TimeSpan::FromMilliseconds(70);  // much slower than 20 ms
    RunFrames(3);
    EXPECT_TRUE(sleeps.empty());
    EXPECT_DOUBLE_EQ(ticker.deltas[2], 0.07);

    // A wall clock set back by an hour: no negative frame, no hour-long sleep.
    ticker.work = Platform::TimeSpan::FromHours(-1);
    RunFrames(2);
    ASSERT_EQ(ticker.deltas.size(), 5u);
    EXPECT_EQ(ticker.deltas[4], 0.0);
    for (const nanoseconds wait : sleeps)
        EXPECT_LE(wait, milliseconds(20));
}

TEST_F(FrameLoopTest, ManualFramesAndAnUnlimitedRate) {
    loop.RunFrame();
    clock.Advance(Platform::TimeSpan::FromMilliseconds(250));
    loop.RunFrame();
    EXPECT_EQ(ticker.deltas, (std::vector<double>{0.02, 0.25}));

    scene.SetTargetFrameRate(0);
    RunFrames(3);
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(loop.FramesRun(), 5u);
}

}  // namespace
}  // namespace Tarvic::Engine
