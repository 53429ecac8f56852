// What planning one placement costs a computer player: the reachability
// search, the scoring of every placement and, for the hard player, the look
// at the next piece. Timed on a well with a tall, ragged stack (the most
// common case late in a game) and on an empty well (the most positions to
// search), for each of the ten pieces in turn, at a slow and at the fastest
// speed.
#include <benchmark/benchmark.h>

#include <array>

#include "board/Board.h"
#include "bot/BotPlanner.h"
#include "bot/BotStrength.h"
#include "core/Random.h"
#include "input/InputState.h"

namespace morvane {
namespace {

constexpr int kStackTopRow = 6;  // rows 6..19 filled: fourteen of twenty
constexpr std::uint32_t kWellSeed = 12345;

struct Wells {
    RuleTables rules;
    InputState input;
    Random random;
    std::array<Board, kPieceKinds> entered{};  // one per piece kind, the piece just in
};

Wells& wells(bool tallStack, int speedSection) {
    static std::array<std::array<Wells, kSpeedRows>, 2> cache;
    static std::array<std::array<bool, kSpeedRows>, 2> ready{};
    Wells& w = cache[tallStack][speedSection];
    if (ready[tallStack][speedSection]) return w;
    ready[tallStack][speedSection] = true;
    w.rules.load(MORVANE_SOURCE_DIR "/data");
    w.random.seed(kWellSeed);
    for (int kind = 0; kind < kPieceKinds; ++kind) {
        Board& board = w.entered[kind];
        board.reset(w.rules, w.random);
        board.setSpeed(w.rules.speedRow(GameMode::Normal, speedSection));
        for (int row = tallStack ? kStackTopRow : kFloorRow; row <= kBottomRow; ++row) {
            const int gap = w.random.next() % kWellColumns;
            const int secondGap = w.random.next() % kWellColumns;
            for (int x = 0; x < kWellColumns; ++x) {
                if (x != gap && x != secondGap) board.cells[x + kGridColumnOffset][row + kGridRowOffset] = 9;
            }
        }
        board.nextKind = kind;
        while (board.phase != BoardPhase::Falling && board.phase != BoardPhase::Landed) {
            w.input.update();
            board.step(w.input.controls(0), w.random);
        }
    }
    return w;
}

void planEach(benchmark::State& state, bool tallStack, int speedSection) {
    const StrengthProfile& profile = kStrengthProfiles[state.range(0)];
    BotPlanner planner({profile.framesPerMove, profile.weights, profile.lookaheadCandidates});
    Wells& w = wells(tallStack, speedSection);
    int kind = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(planner.plan(w.entered[kind]));
        kind = (kind + 1) % kPieceKinds;
    }
    state.SetLabel(profile.name);
}

void BM_PlanTallStack(benchmark::State& state) { planEach(state, true, 0); }
void BM_PlanTallStackTopSpeed(benchmark::State& state) { planEach(state, true, kSpeedRows - 1); }
void BM_PlanEmptyWell(benchmark::State& state) { planEach(state, false, 0); }

// Medians of nine runs: the machine is shared, single runs are noisy.
void planSettings(benchmark::internal::Benchmark* b) {
    b->DenseRange(0, kBotStrengths - 1)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PlanTallStack)->Apply(planSettings);
BENCHMARK(BM_PlanTallStackTopSpeed)->Apply(planSettings);
BENCHMARK(BM_PlanEmptyWell)->Apply(planSettings);

}  // namespace
}  // namespace morvane
