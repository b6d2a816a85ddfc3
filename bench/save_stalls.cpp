// Frames while the disk is busy: the game runs at sixty frames a second on
// the real clock, in a mid game, with its five-second save, while another
// writer keeps the same disk busy: none, one that syncs every megabyte, or
// one that writes a large file without syncing. Writes go through the
// writer of the frame (0) or the background writer (1).
//
// Goal: no frame over 16.7 ms that hands a write over, and the main thread's
// share of a save (BM_SaveOnTheMainThread, the model made into bytes and
// handed over) at most 50 us.
//
//   build/release/bench/bench_save_stalls                       (about 3 minutes)
//   TARVIC_STALL_SECONDS=90 build/release/bench/bench_save_stalls
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSandbox.h"
#include "bench/support/MidGame.h"
#include "core/Game.h"
#include "core/GlobalRepository.h"
#include "model/GameModel.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/InlineFileWriter.h"
#include "platform/Services.h"

namespace {

using namespace Tarvic;
using Clock = std::chrono::steady_clock;

constexpr double FrameBudgetMs = 1000.0 / 60.0;

double StallSeconds() {
    const char* text = std::getenv("TARVIC_STALL_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 30.0;
}

// Counts what the frame hands over, and how long the handing takes there.
class CountingWriter final : public Platform::FileWriter {
public:
    explicit CountingWriter(std::shared_ptr<Platform::FileWriter> inner)
        : inner_(std::move(inner)) {}
    void DeliverFinished() override { inner_->DeliverFinished(); }
    std::uint64_t Writes() const { return writes_; }
    double WorstHandOverMs() const { return worstHandOverMs_; }
    void Reset() {
        writes_ = 0;
        worstHandOverMs_ = 0;
    }

protected:
    void FlushHandedOver() override { inner_->Flush(); }
    void Write(const std::filesystem::path& target, Job job, Done done) override {
        const auto start = Clock::now();
        inner_->Submit(target, std::move(job), std::move(done));
        worstHandOverMs_ =
            std::max(worstHandOverMs_,
                     std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ++writes_;
    }

private:
    std::shared_ptr<Platform::FileWriter> inner_;
    std::uint64_t writes_ = 0;
    double worstHandOverMs_ = 0;
};

// Keeps the disk busy until stopped, in a file beside the save.
class DiskLoad {
public:
    enum class Kind { None, Synced, Buffered };

    DiskLoad(Kind kind, const std::filesystem::path& directory)
        : file_(directory / "disk-load.bin") {
        if (kind != Kind::None)
            thread_ = std::thread([this, kind] { Run(kind); });
    }
    ~DiskLoad() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
    }
    DiskLoad(const DiskLoad&) = delete;
    DiskLoad& operator=(const DiskLoad&) = delete;

private:
    void Run(Kind kind) {
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        // A synced writer of a megabyte at a time over 64 MiB; a buffered one
        // of 4 MiB at a time over 1 GiB, left to the kernel to write back.
        const std::size_t chunk = kind == Kind::Synced ? (1u << 20) : (4u << 20);
        const off_t span = kind == Kind::Synced ? (64ll << 20) : (1ll << 30);
        const std::vector<char> bytes(chunk, 'x');
        off_t at = 0;
        while (!stop_) {
            if (::pwrite(fd, bytes.data(), bytes.size(), at) < 0)
                break;
            at = (at + static_cast<off_t>(chunk)) % span;
            if (kind == Kind::Synced)
                ::fdatasync(fd);
        }
        ::close(fd);
    }

    std::filesystem::path file_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_FramesUnderDiskLoad(benchmark::State& state) {
    const bool background = state.range(0) == 1;
    const auto load = static_cast<DiskLoad::Kind>(state.range(1));
    Bench::BenchSandbox sandbox(Bench::BenchSandbox::ClockKind::System);
    std::shared_ptr<Platform::FileWriter> inner;
    if (background)
        inner = std::make_shared<Platform::BackgroundFileWriter>();
    else
        inner = std::make_shared<Platform::InlineFileWriter>();
    auto writer = std::make_shared<CountingWriter>(inner);
    Platform::Services::SetFileWriter(writer);

    Core::Game game;
    game.Launch();
    Bench::MakeMidGame(*Core::GlobalRepository::GameModel);
    game.Frame();

    std::uint64_t frames = 0;
    std::uint64_t longFrames = 0;
    std::uint64_t longFramesWithAWrite = 0;
    std::uint64_t framesWithAWrite = 0;
    double worstMs = 0;
    double worstWithAWriteMs = 0;
    writer->Reset();  // the launch's saves are not the frames measured
    for (auto _ : state) {
        DiskLoad disk(load, sandbox.Directory());
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(FrameBudgetMs));
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(StallSeconds()));
        auto next = Clock::now();
        while (Clock::now() < end) {
            const std::uint64_t writesBefore = writer->Writes();
            const auto start = Clock::now();
            game.Frame();
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            const bool wrote = writer->Writes() != writesBefore;
            ++frames;
            framesWithAWrite += wrote ? 1 : 0;
            worstMs = std::max(worstMs, ms);
            if (wrote)
                worstWithAWriteMs = std::max(worstWithAWriteMs, ms);
            if (ms > FrameBudgetMs) {
                ++longFrames;
                longFramesWithAWrite += wrote ? 1 : 0;
            }
            next += period;
            std::this_thread::sleep_until(next);
            if (Clock::now() > next + period)
                next = Clock::now();  // a stall does not make the next frames hurry
        }
    }
    game.Quit();
    Platform::Services::SetFileWriter(nullptr);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames_writing"] = static_cast<double>(framesWithAWrite);
    state.counters["long_frames"] = static_cast<double>(longFrames);
    state.counters["long_frames_writing"] = static_cast<double>(longFramesWithAWrite);
    state.counters["worst_ms"] = worstMs;
    state.counters["worst_writing_ms"] = worstWithAWriteMs;
    state.counters["worst_hand_over_ms"] = writer->WorstHandOverMs();
}
BENCHMARK(BM_FramesUnderDiskLoad)
    ->ArgNames({"background", "load"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The main thread's share of one save with the background writer: the model
// made into bytes and handed over (the writer may drop all but the newest).
void BM_SaveOnTheMainThread(benchmark::State& state) {
    Bench::BenchSandbox sandbox;
    auto writer = std::make_shared<Platform::BackgroundFileWriter>();
    Platform::Services::SetFileWriter(writer);
    Core::Game game;
    game.Launch();
    Bench::MakeMidGame(*Core::GlobalRepository::GameModel);
    game.Frame();
    auto& model = *Core::GlobalRepository::GameModel;
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = Clock::now();
        model.Save();
        const auto end = Clock::now();
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        state.PauseTiming();
        // A save every few frames at most, as the game makes them.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        writer->DeliverFinished();
        state.ResumeTiming();
    }
    game.Quit();
    Platform::Services::SetFileWriter(nullptr);
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
        state.counters["max_us"] = micros.back();
    }
    state.counters["replaced"] = static_cast<double>(writer->Replaced());
}
BENCHMARK(BM_SaveOnTheMainThread)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
