// Coordinates of the hexagonal well.
//
// A position is (x, y): x the column (0..12 in the well, -1 and 13 the side
// walls), y the half-row, growing downward. Columns are staggered: every odd
// column sits half a cell lower than its neighbours, so a cell centre exists
// at (x, y) only when y - p(x) is even, p(x) being 1 for odd x (negative ones
// included) and 0 for even x. Even columns hold cells at y = 2r, odd columns
// at y = 2r + 1, and r is the cell's row. The six neighbours of (x, y) are
// (x, y -+ 2) and (x -+ 1, y -+ 1). A row is therefore a zigzag across the
// well, and a move of one column that keeps a piece in its row changes y by
// one half-row (down from an even column, up from an odd one).
//
// Rows -1..19 are the playing rows (-1 hidden above the visible well), row -2
// is the ceiling and row 20 the floor. The grid stores rows -2..21 of columns
// -2..14, column by column.
#pragma once

namespace morvane {

inline constexpr int kWellColumns = 13;
inline constexpr int kGridColumns = 17;
inline constexpr int kGridRows = 24;
inline constexpr int kGridColumnOffset = 2;  // grid column of x is x + 2
inline constexpr int kGridRowOffset = 2;     // grid row of row r is r + 2
inline constexpr int kHiddenRow = -1;
inline constexpr int kTopRow = 0;
inline constexpr int kBottomRow = 19;
inline constexpr int kCeilingRow = -2;
inline constexpr int kFloorRow = 20;
inline constexpr int kLeftWall = -1;
inline constexpr int kRightWall = 13;
inline constexpr int kVisibleHalfRows = 40;  // half-rows 0..39 show rows 0..19
inline constexpr int kRowHalfRows = 2;       // one row down is two half-rows

inline constexpr int kEmptyCell = 0;
inline constexpr int kWallCell = 11;

// p(x): how many half-rows column x sits below an even column.
constexpr int columnShift(int x) { return x % 2 != 0 ? 1 : 0; }

constexpr bool isCellCentre(int x, int y) { return (y - columnShift(x)) % 2 == 0; }

// Exact only at a cell centre.
constexpr int rowOf(int x, int y) { return (y - columnShift(x)) / 2; }

constexpr int halfRowOf(int x, int row) { return 2 * row + columnShift(x); }

}  // namespace morvane
