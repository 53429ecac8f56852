// What one Game::step costs in the game's busiest moments: a four-player
// versus round with every well busy, and single-player play over a filled
// well. Each benchmark replays a recorded game to that moment, then times a
// fixed number of frames from there, so every run measures the same frames.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "HeadlessRun.h"

namespace morvane {
namespace {

struct Moment {
    const char* script;  // under tools/sim/scripts
    int pads;
    std::uint32_t ticks;  // as recorded
    int startFrame;       // the frame the timing starts after
};

// Four wells in play, rows being sent back and forth.
constexpr Moment kVersusRound = {"versus-four.keys", 4, 0, 2290};
// A NORMAL game with a tall stack, pieces falling and rows clearing.
constexpr Moment kSinglePlay = {"single-normal-game.keys", 0, 5000, 5600};

constexpr int kTimedFrames = 600;

void stepFrom(benchmark::State& state, const Moment& moment) {
    std::filesystem::current_path(MORVANE_RUN_DIR);
    std::optional<KeyScript> script =
        loadKeyScript(std::string(MORVANE_SOURCE_DIR) + "/tools/sim/scripts/" + moment.script);
    if (!script) {
        state.SkipWithError("key script missing");
        return;
    }
    HeadlessRun run({moment.pads, moment.ticks, std::move(*script)});
    while (run.frame() < moment.startFrame) run.stepFrame();
    for (auto _ : state) run.stepFrame();
}

void BM_VersusFourPlayerRound(benchmark::State& state) { stepFrom(state, kVersusRound); }
void BM_SinglePlayerPlay(benchmark::State& state) { stepFrom(state, kSinglePlay); }

BENCHMARK(BM_VersusFourPlayerRound)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SinglePlayerPlay)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvane

BENCHMARK_MAIN();
