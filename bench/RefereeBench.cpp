// What refereeing costs the server per room: a minute of an online versus
// match stepped by the referee as the inputs arrive, with four players, and
// with one player against three computers (the planners are the cost).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "board/RuleTables.h"
#include "core/Buttons.h"
#include "online/OnlineVersus.h"
#include "online/Referee.h"

namespace morvane {
namespace {

constexpr int kSeats = 4;
constexpr int kMinuteFrames = 60 * 60;

// A player who joins with A, then moves, turns and drops at a human pace.
std::vector<WireInput> playerInputs(unsigned seed) {
    std::mt19937 random(seed);
    constexpr std::uint8_t kTaps[] = {BTN_LEFT, BTN_RIGHT, BTN_A, BTN_B, BTN_UP, BTN_DOWN};
    std::vector<WireInput> inputs(kMinuteFrames);
    for (int frame = 0; frame < kMinuteFrames; ++frame) {
        if (frame == 20 + static_cast<int>(seed)) inputs[frame].held = BTN_A;
        if (frame > 200 && random() % 6 == 0) inputs[frame].held = kTaps[random() % std::size(kTaps)];
    }
    return inputs;
}

void refereeAMinute(benchmark::State& state, int computers) {
    auto rules = std::make_shared<RuleTables>();
    if (rules->load(MORVANE_SOURCE_DIR "/data")) return state.SkipWithError("rules missing");
    std::vector<std::vector<WireInput>> inputs;
    for (int seat = 0; seat < kSeats; ++seat) inputs.push_back(playerInputs(static_cast<unsigned>(seat)));
    const MatchStart deal{12345, kSeats};
    for (auto _ : state) {
        Referee<OnlineVersus> referee(OnlineVersus::start(rules, kSeats), deal);
        for (int seat = kSeats - computers; seat < kSeats; ++seat) referee.seatToComputer(seat, 0);
        for (int frame = 0; frame < kMinuteFrames; ++frame) {
            // The server gives a computer's frames as empty inputs.
            for (int seat = 0; seat < kSeats; ++seat)
                referee.addInput(seat, frame, seat < kSeats - computers ? inputs[seat][frame] : WireInput{});
            benchmark::DoNotOptimize(referee.stepKnown());
        }
    }
    state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMinuteFrames,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                        benchmark::Counter::OneK::kIs1000);
}

void BM_RefereeFourPlayers(benchmark::State& state) { refereeAMinute(state, 0); }
void BM_RefereeOnePlayerThreeComputers(benchmark::State& state) { refereeAMinute(state, 3); }

BENCHMARK(BM_RefereeFourPlayers)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RefereeOnePlayerThreeComputers)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace morvane
