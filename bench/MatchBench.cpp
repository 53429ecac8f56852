// What the versus match costs as a value, the costs a rollback pays: a
// snapshot and its restore, one step without drawing or sound (with and
// without computers, frame by frame to its worst frame), and eight frames
// simulated again at the worst moment of a match against three computers. Each starts from a recorded game at a moment
// in play, and steps the frames that followed it there with the input they had.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "bot/BotWorkspace.h"
#include "screens/VersusScene.h"

namespace morvane {
namespace {

struct Moment {
    const char* script;  // under tools/sim/scripts
    int pads;
    int startFrame;  // the frame after which the match is taken
};

constexpr Moment kFourPlayers = {"versus-four.keys", 4, 2290};
constexpr Moment kTwoPlayers = {"versus-round.keys", 3, 1800};
constexpr Moment kThreeComputers = {"versus-computers.keys", 0, 1300};

constexpr int kRecordedFrames = 600;  // frames of input kept after the moment
constexpr int kResimulatedFrames = 8;

// The match at the moment and the input of the frames after it.
struct RecordedMoment {
    VersusMatch match;
    std::vector<FrameInput> inputs;
    bool found = false;
};

RecordedMoment record(const Moment& moment) {
    std::filesystem::current_path(MORVANE_RUN_DIR);
    RecordedMoment recorded;
    std::optional<KeyScript> script =
        loadKeyScript(std::string(MORVANE_SOURCE_DIR) + "/tools/sim/scripts/" + moment.script);
    if (!script) return recorded;
    HeadlessRun run({moment.pads, 0, std::move(*script)});
    while (run.frame() < moment.startFrame + kRecordedFrames && run.stepFrame()) {
        const auto* scene = dynamic_cast<const VersusScene*>(&run.game().scene());
        if (scene == nullptr) continue;
        if (run.frame() == moment.startFrame) {
            recorded.match = scene->match();
            recorded.found = true;
        }
        if (run.frame() <= moment.startFrame) continue;
        FrameInput input = run.game().input().frameInput();
        input.ticks = run.platform().tickCount();
        recorded.inputs.push_back(input);
    }
    recorded.found = recorded.found && recorded.inputs.size() == kRecordedFrames;
    return recorded;
}

void BM_SnapshotAndRestore(benchmark::State& state) {
    const RecordedMoment recorded = record(kThreeComputers);
    if (!recorded.found) return state.SkipWithError("recorded game missing");
    VersusMatch live = recorded.match;
    for (auto _ : state) {
        VersusMatch snapshot = live;
        benchmark::DoNotOptimize(snapshot);
        live = snapshot;
        benchmark::ClobberMemory();
    }
}

// One frame after another through the recorded frames, back to the moment
// after the last of them.
void stepRecorded(benchmark::State& state, const Moment& moment) {
    const RecordedMoment recorded = record(moment);
    if (!recorded.found) return state.SkipWithError("recorded game missing");
    VersusMatch match = recorded.match;
    BotWorkspace workspace;
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == recorded.inputs.size()) {
            state.PauseTiming();
            match = recorded.match;
            next = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(match.step(recorded.inputs[next++], workspace));
    }
}

void BM_StepFourPlayers(benchmark::State& state) { stepRecorded(state, kFourPlayers); }
void BM_StepTwoPlayers(benchmark::State& state) { stepRecorded(state, kTwoPlayers); }

// Bounds we hold a step to: on average, and in its worst frame, the one in
// which a computer plans its next placement.
constexpr double kMeanStepBound = 20e-6;  // seconds
constexpr double kWorstStepBound = 1e-3;  // seconds

struct FrameFigures {
    double mean, p99, worst;  // seconds
};

FrameFigures figuresOf(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (const double t : times) sum += t;
    return {sum / static_cast<double>(times.size()), times[times.size() * 99 / 100], times.back()};
}

// Every frame of the recorded stretch timed alone, since a mean hides the
// frames in which a computer plans: mean, 99th percentile and worst as
// counters (microseconds), and a label that says whether the bounds held.
// The frames are the same in every pass, so each frame's time is the least
// of its passes: another process taking the core is not the frame's cost.
void stepEachTimed(benchmark::State& state, const Moment& moment) {
    const RecordedMoment recorded = record(moment);
    if (!recorded.found) return state.SkipWithError("recorded game missing");
    BotWorkspace workspace;
    std::vector<double> least(recorded.inputs.size(), 1e9);
    for (auto _ : state) {
        VersusMatch match = recorded.match;
        double seconds = 0;
        for (std::size_t k = 0; k < recorded.inputs.size(); ++k) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(match.step(recorded.inputs[k], workspace));
            const double one = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            least[k] = std::min(least[k], one);
            seconds += one;
        }
        state.SetIterationTime(seconds / static_cast<double>(recorded.inputs.size()));
    }
    const FrameFigures figures = figuresOf(least);
    state.counters["mean_us"] = figures.mean * 1e6;
    state.counters["p99_us"] = figures.p99 * 1e6;
    state.counters["worst_us"] = figures.worst * 1e6;
    state.SetLabel(figures.mean <= kMeanStepBound && figures.worst <= kWorstStepBound
                       ? "within the bounds (mean 20 us, worst frame 1 ms)"
                       : "PAST A BOUND (mean 20 us, worst frame 1 ms)");
}

void BM_StepFourPlayersEachFrame(benchmark::State& state) { stepEachTimed(state, kFourPlayers); }
void BM_StepFourPlayersThreeComputersEachFrame(benchmark::State& state) { stepEachTimed(state, kThreeComputers); }

// The eight frames of the recorded stretch that cost the most to simulate
// (the computers' planning piles up in them), restored and simulated again.
void BM_ResimulateEightFramesWorstCase(benchmark::State& state) {
    const RecordedMoment recorded = record(kThreeComputers);
    if (!recorded.found) return state.SkipWithError("recorded game missing");
    BotWorkspace workspace;
    std::vector<VersusMatch> before;
    VersusMatch match = recorded.match;
    for (const FrameInput& input : recorded.inputs) {
        before.push_back(match);
        match.step(input, workspace);
    }
    auto resimulate = [&](std::size_t from) {
        VersusMatch again = before[from];
        for (std::size_t k = from; k < from + kResimulatedFrames; ++k) again.step(recorded.inputs[k], workspace);
        return again;
    };
    std::size_t worst = 0;
    double worstSeconds = 0;
    for (std::size_t from = 0; from + kResimulatedFrames <= recorded.inputs.size(); ++from) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(resimulate(from));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds > worstSeconds) {
            worstSeconds = seconds;
            worst = from;
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(resimulate(worst));
    state.SetLabel("frames " + std::to_string(kThreeComputers.startFrame + 1 + static_cast<int>(worst)) + "..");
}

void medians(benchmark::internal::Benchmark* b) {
    b->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_SnapshotAndRestore)->Apply(medians);
BENCHMARK(BM_StepFourPlayers)->Apply(medians);
BENCHMARK(BM_StepTwoPlayers)->Apply(medians);
BENCHMARK(BM_StepFourPlayersEachFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_StepFourPlayersThreeComputersEachFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_ResimulateEightFramesWorstCase)->Apply(medians);

}  // namespace
}  // namespace morvane
