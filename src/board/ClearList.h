// The rows one lock removed, carried from the Locked phase to the collapse.
// Last in, first out: rows are pushed bottom first, so the collapse meets the
// highest removed row first and the lower row numbers stay valid.
#pragma once

#include <array>

namespace morvane {

inline constexpr int kMaxClearedRows = 4;  // a four-cell piece completes at most four rows

class ClearList {
public:
    void clear();
    // Ignored when the list is full.
    void push(int row);
    // -1 when the list is empty.
    int pop();
    int count() const { return count_; }

    bool operator==(const ClearList&) const = default;

private:
    std::array<int, kMaxClearedRows> rows_{};
    int count_ = 0;
};

}  // namespace morvane
