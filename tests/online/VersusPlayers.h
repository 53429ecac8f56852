// The players of the online versus tests: the shipped rules, scripts of
// people who join, seat computers, move, turn and drop, and the whole match
// of such players on a simulated network.
#pragma once

#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "OnlineHarness.h"
#include "board/RuleTables.h"
#include "core/Buttons.h"
#include "input/WireInput.h"
#include "online/OnlineVersus.h"

namespace morvane::test {

inline std::shared_ptr<const RuleTables> shippedRules() {
    auto rules = std::make_shared<RuleTables>();
    if (auto error = rules->load(MORVANE_SOURCE_DIR "/data")) ADD_FAILURE() << error->text();
    return rules;
}

// A player: joins with A soon after the start, then taps moves, turns and
// drops and holds down now and then. The first machine seats computers in
// the seats nobody plays (C in the join).
inline std::vector<WireInput> versusInputs(unsigned seed, int frames) {
    std::mt19937 random(seed);
    constexpr std::uint8_t kTaps[] = {BTN_LEFT, BTN_RIGHT, BTN_A, BTN_B, BTN_UP, BTN_LEFT, BTN_RIGHT};
    std::vector<WireInput> inputs(frames);
    // The first machine joins first and seats its computers before the others join.
    const int join = seed == 100 ? 30 : 70 + static_cast<int>(random() % 60);
    for (int frame = 0; frame < frames; ++frame) {
        WireInput& input = inputs[frame];
        if (frame == join) input.held = BTN_A;
        if (seed == 100 && (frame == 40 || frame == 50)) input.held = BTN_C;
        if (frame > 200 && random() % 5 == 0) input.held = kTaps[random() % std::size(kTaps)];
        if (frame > 200 && random() % 40 == 0)
            for (int down = 0; down < 8 && frame + down < frames; ++down) inputs[frame + down].held |= BTN_DOWN;
    }
    return inputs;
}

// An online versus match on the shipped rules, every machine playing
// versusInputs from a seed of its own.
struct OnlineVersusMatch : OnlineHarness<OnlineVersus> {
    OnlineVersusMatch(int machines, const NetImpairment& line, int frames, RefereeMaker referee = {})
        : OnlineHarness(machines, line, frames, versusOn(shippedRules()), versusInputs, std::move(referee)) {}

    static MatchMaker versusOn(std::shared_ptr<const RuleTables> rules) {
        return [rules](const MatchStart& start) { return OnlineVersus::start(rules, start.seats); };
    }
};

}  // namespace morvane::test
