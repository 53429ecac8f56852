// What replays and rollbacks cost outside the simulation: verifying a whole
// recorded game by the simulation alone, and drawing the frame shown after
// eight frames were simulated again, beside an ordinary frame's drawing
// (re-simulation never touches the renderer, so the two must cost the same).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "HeadlessRun.h"
#include "bot/BotWorkspace.h"
#include "graphics/SpriteRenderer.h"
#include "playback/ReplayedGame.h"
#include "replay/ReplayFile.h"
#include "screens/VersusScene.h"
#include "versusview/VersusView.h"

namespace morvane {
namespace {

void BM_VerifyRecordedNormalGame(benchmark::State& state) {
    std::filesystem::current_path(MORVANE_RUN_DIR);
    ReplayError error{};
    std::optional<Replay> loaded =
        loadReplay(std::string(MORVANE_SOURCE_DIR) + "/fuzz/seeds/normal-record.rpl", "Data", error);
    if (!loaded) return state.SkipWithError(error.what.c_str());
    const auto replay = std::make_shared<const Replay>(std::move(*loaded));
    for (auto _ : state) {
        ReplayedGame game(replay, "Data");
        for (int frame = 0; frame < 2'000'000 && !game.ended(); ++frame) game.step();
        benchmark::DoNotOptimize(game.outcome());
    }
}

// A round against three computers, its match, and the inputs that followed.
struct Round {
    std::unique_ptr<HeadlessRun> run;
    VersusMatch match;
    std::vector<FrameInput> inputs;
};

Round roundAgainstComputers() {
    std::filesystem::current_path(MORVANE_RUN_DIR);
    Round round;
    std::optional<KeyScript> script =
        loadKeyScript(std::string(MORVANE_SOURCE_DIR) + "/tools/sim/scripts/versus-computers.keys");
    if (!script) return round;
    round.run = std::make_unique<HeadlessRun>(HeadlessRunOptions{0, 0, std::move(*script)});
    constexpr int kMoment = 1300;
    while (round.run->frame() < kMoment + 16 && round.run->stepFrame()) {
        const auto* scene = dynamic_cast<const VersusScene*>(&round.run->game().scene());
        if (scene == nullptr) continue;
        if (round.run->frame() == kMoment) round.match = scene->match();
        if (round.run->frame() <= kMoment) continue;
        FrameInput input = round.run->game().input().frameInput();
        input.ticks = round.run->platform().tickCount();
        round.inputs.push_back(input);
    }
    return round;
}

// Simulates `resimulated` frames untimed, then times the drawing of the last.
void showAfter(benchmark::State& state, std::size_t resimulated) {
    Round round = roundAgainstComputers();
    if (round.inputs.size() < resimulated) return state.SkipWithError("recorded game missing");
    SpriteRenderer& renderer = round.run->game().renderer();
    const BoardCanvas canvas{renderer, round.run->game().textures().data()};
    BotWorkspace workspace;
    for (auto _ : state) {
        state.PauseTiming();
        VersusMatch match = round.match;
        for (std::size_t k = 0; k < resimulated; ++k) match.step(round.inputs[k], workspace);
        state.ResumeTiming();
        renderer.beginFrame(true);
        drawVersusMatch(match, canvas, "");
        renderer.endFrame();
    }
}

void BM_ShowOrdinaryFrame(benchmark::State& state) { showAfter(state, 1); }
void BM_ShowFrameAfterEightResimulated(benchmark::State& state) { showAfter(state, 8); }

BENCHMARK(BM_VerifyRecordedNormalGame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ShowOrdinaryFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ShowFrameAfterEightResimulated)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace morvane
