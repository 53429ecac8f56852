// Where the ranking screen's rows start and how fast they move. Each row of a
// page starts above the screen and flies diagonally, one pixel down for every
// pixel sideways, until its x is 0; the step shrinks near the goal so that it
// lands exactly. Before the page changes, all rows slide out to the right,
// ever faster.
#pragma once

#include <array>

namespace morvane {

struct RowPosition {
    int x = 0;  // screen offset of the row, pixels
    int y = 0;
    bool operator==(const RowPosition&) const = default;
};

inline constexpr int kPageRows = 5;

// Even rows come from the left, odd rows from the right; each reaches
// (0, start y + |start x|): y 60, 80, ..., 140.
inline constexpr std::array<RowPosition, kPageRows> kRowStarts = {
    {{-210, -150}, {220, -140}, {-230, -130}, {240, -120}, {-250, -110}}};

// Pixels a flying-in row moves this frame, from its x.
int slideInStep(int x);

// Pixels every row moves right this frame, from row 0's x.
int slideOutStep(int x);

}  // namespace morvane
