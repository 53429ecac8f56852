// How many garbage rows one clearing lock sends, and which colour (kind) marks
// the rows of each sender, so a receiver can tell who sent what.
#pragma once

#include <array>

#include "board/GarbageQueue.h"

namespace morvane {

inline constexpr int kVersusSlots = 4;
inline constexpr int kMaxRowsPerLock = 4;  // a four-cell piece completes at most four rows

// The cell value (and colour) of the garbage each slot sends.
inline constexpr std::array<int, kVersusSlots> garbageKindBySender{1, 3, 5, 6};

// The sending slot of each queued kind; -1 for kinds no slot sends.
inline constexpr std::array<int, kGarbagePlaces> senderIconByKind{-1, 0, -1, 1, -1, 2, 3, -1};

// Garbage entries sent by a lock that cleared `rows` (0..4) rows; comboFlag is
// 1 when the slot's previous lock cleared rows too.
int garbageEntries(int rows, int comboFlag);

// The slot whose icon marks a queued entry of this kind, or -1 when the kind
// is none of the senders'.
int senderOfKind(int kind);

}  // namespace morvane
