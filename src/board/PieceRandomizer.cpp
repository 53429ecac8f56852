// Piece choice by roll counters: kind 0 is accepted every 7th roll of its
// number, kind 2 every 8th, the others every 9th.
#include "board/PieceRandomizer.h"

#include "core/Random.h"

namespace morvane {

namespace {
constexpr int kMostFrequentKind = 0;
constexpr int kSecondFrequentKind = 2;
constexpr int kMostFrequentThreshold = 7;    // rolls
constexpr int kSecondFrequentThreshold = 8;  // rolls
constexpr int kOtherThreshold = 9;           // rolls
}  // namespace

PieceRandomizer::PieceRandomizer() {
    for (int i = 0; i < kPieceKinds; ++i) slots[i] = RandomizerSlot{i, kInitialRollCount};
}

int PieceRandomizer::threshold(int kind) {
    if (kind == kMostFrequentKind) return kMostFrequentThreshold;
    if (kind == kSecondFrequentKind) return kSecondFrequentThreshold;
    return kOtherThreshold;
}

int PieceRandomizer::draw(Random& random) {
    for (;;) {
        RandomizerSlot& slot = slots[random.next() % kPieceKinds];
        slot.count += 1;
        if (slot.count == threshold(slot.kind)) {
            slot.count = 0;
            return slot.kind;
        }
    }
}

}  // namespace morvane
