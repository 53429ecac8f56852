// Garbage rows waiting to be raised into a board, first in first out. Each
// entry is the cell value the raised row takes; free places (-1) are always
// at the end, so entries are added at the first free place and taken from 0.
#pragma once

#include <array>

namespace morvane {

inline constexpr int kGarbagePlaces = 8;
inline constexpr int kFreePlace = -1;

struct GarbageQueue {
    std::array<int, kGarbagePlaces> places{kFreePlace, kFreePlace, kFreePlace, kFreePlace,
                                           kFreePlace, kFreePlace, kFreePlace, kFreePlace};

    void clear() { places.fill(kFreePlace); }
    // Stores value in up to count free places; what does not fit is dropped.
    void add(int count, int value);
    // The oldest entry (-1 when empty); the others move up one place.
    int take();
    bool empty() const { return places[0] == kFreePlace; }
    int pending() const;

    bool operator==(const GarbageQueue&) const = default;
};

}  // namespace morvane
