// What starting an online match costs the frame it starts in: building the
// rollback session of a four-seat versus match (its ring of worlds) and its
// first frame, as the online scene does when the server's start arrives.
#include <benchmark/benchmark.h>

#include <memory>

#include "board/RuleTables.h"
#include "online/OnlineVersus.h"
#include "online/RollbackSession.h"

namespace morvane {
namespace {

void BM_StartOnlineSessionAndFirstFrame(benchmark::State& state) {
    auto rules = std::make_shared<RuleTables>();
    rules->load(MORVANE_SOURCE_DIR "/data");
    for (auto _ : state) {
        auto session = std::make_unique<RollbackSession<OnlineVersus>>(OnlineVersus::start(rules, 4), 4, 1u, 2, 1234u);
        session->addLocalInput(0, {});
        benchmark::DoNotOptimize(session->advance());
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_StartOnlineSessionAndFirstFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace morvane
