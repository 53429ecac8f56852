#include "screens/RankingLayout.h"

namespace morvane {

namespace {

struct StepBand {
    int low;  // x, pixels, inclusive
    int high;
    int step;  // pixels per frame
};

// The bands are not mirror images: from the left, x -28..-20 still moves by
// the full 5. Every row still lands on 0 exactly, as no band's step passes it.
constexpr StepBand kSlideInBands[] = {
    {29, 61, 4}, {13, 28, 3}, {4, 12, 2}, {1, 3, 1}, {-61, -29, 4}, {-19, -13, 3}, {-12, -4, 2}, {-3, -1, 1},
};
constexpr int kFarStep = 5;  // pixels per frame outside every band

struct OutStep {
    int below;  // x, pixels
    int step;   // pixels per frame
};

constexpr OutStep kSlideOutSteps[] = {{8, 1}, {16, 2}, {32, 4}, {64, 8}};
constexpr int kSlideOutTopStep = 16;  // pixels per frame from x 64 on

}  // namespace

int slideInStep(int x) {
    for (const StepBand& band : kSlideInBands)
        if (x >= band.low && x <= band.high) return band.step;
    return kFarStep;
}

int slideOutStep(int x) {
    for (const OutStep& out : kSlideOutSteps)
        if (x < out.below) return out.step;
    return kSlideOutTopStep;
}

}  // namespace morvane
