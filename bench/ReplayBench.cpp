// What replays and rollbacks cost outside the simulation: verifying a whole
// recorded game by the simulation alone, and drawing the frame shown after a
// correction (eight frames of three seats' input guessed wrong, then
// simulated again), after the picture of the guess, beside an ordinary
// frame drawn after the frame before it. Both follow real successions of
// states, as the renderer's tile cache meets them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
    int frames = 0;
    for (auto _ : state) {
        ReplayedGame game(replay, "Data");
        for (frames = 0; frames < 2'000'000 && !game.ended(); ++frames) game.step();
        benchmark::DoNotOptimize(game.outcome());
    }
    state.counters["frames"] = frames;
}

// A stretch of the recorded four-player round: the states of the match frame
// by frame, and the states a machine that had predicted three seats' input
// for the last eight frames would have shown instead (each seat holding what
// it held before; the pressed bits were not seen).
struct Succession {
    std::unique_ptr<HeadlessRun> run;
    std::vector<VersusMatch> confirmed;
    std::vector<VersusMatch> predicted;  // predicted[k]: the guess shown in place of confirmed[k]
};

constexpr int kSuccessionFrames = 240;
constexpr std::size_t kCorrectedFrames = 8;

FrameInput predictedInput(const FrameInput& actual, const FrameInput& lastSeen) {
    FrameInput guess = actual;
    for (int seat = 1; seat < kMaxPlayers; ++seat) {
        guess.players[seat] = {};
        guess.players[seat].held = lastSeen.players[seat].held;
    }
    return guess;
}

Succession fourPlayerSuccession() {
    std::filesystem::current_path(MORVANE_RUN_DIR);
    Succession succession;
    std::optional<KeyScript> script =
        loadKeyScript(std::string(MORVANE_SOURCE_DIR) + "/tools/sim/scripts/versus-four.keys");
    if (!script) return succession;
    succession.run = std::make_unique<HeadlessRun>(HeadlessRunOptions{4, 0, std::move(*script)});
    constexpr int kMoment = 2290;
    std::vector<FrameInput> inputs;
    HeadlessRun& run = *succession.run;
    while (run.frame() + 1 < kMoment + kSuccessionFrames && run.stepFrame()) {
        const auto* scene = dynamic_cast<const VersusScene*>(&run.game().scene());
        if (scene == nullptr || run.frame() < kMoment) continue;
        succession.confirmed.push_back(scene->match());
        FrameInput input = run.game().input().frameInput();
        input.ticks = run.platform().tickCount();
        inputs.push_back(input);
    }
    BotWorkspace workspace;
    for (std::size_t k = 0; k < succession.confirmed.size(); ++k) {
        if (k <= kCorrectedFrames) {
            succession.predicted.push_back(succession.confirmed[k]);
            continue;
        }
        VersusMatch guess = succession.confirmed[k - kCorrectedFrames];
        for (std::size_t j = k - kCorrectedFrames + 1; j <= k; ++j)
            guess.step(predictedInput(inputs[j], inputs[k - kCorrectedFrames]), workspace);
        succession.predicted.push_back(guess);
    }
    return succession;
}

// Draws every frame of the stretch after the picture that stood before it
// (the frame before, or the guess the correction replaces) and times that
// drawing alone, with the hand-over to the platform: the mean as the
// benchmark's time, the mean and the worst frame as counters, each frame
// timed by the least of its passes (another process taking the core is not
// the frame's cost).
void showInSuccession(benchmark::State& state, bool afterCorrection) {
    Succession succession = fourPlayerSuccession();
    if (succession.confirmed.size() != kSuccessionFrames) return state.SkipWithError("recorded game missing");
    SpriteRenderer& renderer = succession.run->game().renderer();
    const BoardCanvas canvas{renderer, succession.run->game().textures().data()};
    auto draw = [&](const VersusMatch& match) {
        renderer.beginFrame(true);
        drawVersusMatch(match, canvas, "");
        renderer.endFrame();
    };
    std::vector<double> least(succession.confirmed.size(), 1e9);
    for (auto _ : state) {
        double seconds = 0;
        for (std::size_t k = kCorrectedFrames + 1; k < succession.confirmed.size(); ++k) {
            draw(afterCorrection ? succession.predicted[k - 1] : succession.confirmed[k - 1]);
            const auto start = std::chrono::steady_clock::now();
            draw(succession.confirmed[k]);
            const double one = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            least[k] = std::min(least[k], one);
            seconds += one;
        }
        state.SetIterationTime(seconds / static_cast<double>(succession.confirmed.size() - kCorrectedFrames - 1));
    }
    least.erase(least.begin(), least.begin() + kCorrectedFrames + 1);
    double sum = 0;
    for (const double t : least) sum += t;
    state.counters["mean_us"] = sum / static_cast<double>(least.size()) * 1e6;
    state.counters["worst_us"] = *std::max_element(least.begin(), least.end()) * 1e6;
}

void BM_ShowOrdinaryFrameInSuccession(benchmark::State& state) { showInSuccession(state, false); }
void BM_ShowFrameAfterCorrection(benchmark::State& state) { showInSuccession(state, true); }

BENCHMARK(BM_VerifyRecordedNormalGame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ShowOrdinaryFrameInSuccession)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_ShowFrameAfterCorrection)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(10);

}  // namespace
}  // namespace morvane
