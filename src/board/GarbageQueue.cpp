// The eight-place garbage queue.
#include "board/GarbageQueue.h"

namespace morvane {

void GarbageQueue::add(int count, int value) {
    for (int& place : places) {
        // Stops once count places are filled; a count of zero or less stores nothing.
        if (count <= 0) return;
        if (place == kFreePlace) {
            place = value;
            count -= 1;
        }
    }
}

int GarbageQueue::take() {
    int oldest = places[0];
    for (int i = 1; i < kGarbagePlaces; ++i) places[i - 1] = places[i];
    places[kGarbagePlaces - 1] = kFreePlace;
    return oldest;
}

int GarbageQueue::pending() const {
    // Counts up to the first free place, which works because free places stay at the end.
    int n = 0;
    while (n < kGarbagePlaces && places[n] != kFreePlace) ++n;
    return n;
}

}  // namespace morvane
