// What the report of an absence and a carried save cost on a mid game: the
// note taken at launch and the comparison after the catch-up (both on the
// main thread, once per launch), an export of the running game, and the full
// check of an offered file.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchSandbox.h"
#include "bench/support/MidGame.h"
#include "core/AwayReport.h"
#include "core/GlobalRepository.h"
#include "core/SaveTransfer.h"
#include "model/EventsPool.h"
#include "model/GameModel.h"
#include "platform/Base64.h"

namespace {

using namespace Tarvic;

Core::Model::GameModel& MidGame() {
    auto& slot = Core::GlobalRepository::GameModel;
    slot = std::make_unique<Core::Model::GameModel>();
    slot->CreateModel();
    Core::GlobalRepository::EventsPool = std::make_unique<Core::Model::EventsPool>();
    Core::GlobalRepository::EventsPool->Init();
    Bench::MakeMidGame(*slot);
    return *slot;
}

void BM_AwayReportSnapshotAndCompare(benchmark::State& state) {
    Bench::BenchSandbox sandbox;
    const auto& model = MidGame();
    for (auto _ : state) {
        const auto snapshot = Core::AwayReport::Snapshot::Take(model);
        benchmark::DoNotOptimize(Core::AwayReport::Compare(snapshot, model, 3600.0));
    }
    Core::GlobalRepository::GameModel.reset();
}
BENCHMARK(BM_AwayReportSnapshotAndCompare);

void BM_ExportTheRunningGame(benchmark::State& state) {
    Bench::BenchSandbox sandbox;
    const auto& model = MidGame();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string file =
            Core::SaveTransfer::Encode(Core::SaveTransfer::FromRunningGame(model, {}));
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["text_bytes"] = static_cast<double>(
        Platform::Base64::Encode(
            Core::SaveTransfer::Encode(Core::SaveTransfer::FromRunningGame(model, {})))
            .size());
    Core::GlobalRepository::GameModel.reset();
}
BENCHMARK(BM_ExportTheRunningGame);

void BM_CheckAnOfferedFile(benchmark::State& state) {
    Bench::BenchSandbox sandbox;
    const std::string file =
        Core::SaveTransfer::Encode(Core::SaveTransfer::FromRunningGame(MidGame(), {}));
    for (auto _ : state) {
        const auto checked = Core::SaveTransfer::Check(file);
        benchmark::DoNotOptimize(checked.model.get());
    }
    Core::GlobalRepository::GameModel.reset();
}
BENCHMARK(BM_CheckAnOfferedFile);

}  // namespace
