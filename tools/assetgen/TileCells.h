// The 8 x 8 cell pictures of blocks.bmp: shaded hexagons for the falling
// piece, its particles and the locked cells, the lock flash, the sparkle that
// plays over locked cells, and the empty-cell tile of the well's lattice.
#pragma once

#include "Canvas.h"

namespace morvane::assetgen {

inline constexpr int kShimmerFrames = 6;  // pictures of a flying particle
inline constexpr int kSparkleFrames = 8;

// A bevelled hexagon of the base colour lit from the top left. Picture 0 is
// the plain cell; pictures 1..5 let a band of light cross it for particles.
void drawCellTile(Canvas& canvas, int left, int top, Rgb base, int shimmerFrame);

// A cell that has locked: the same bevel in a deeper shade of its colour, so
// the falling piece stands out from the stack.
void drawLockedTile(Canvas& canvas, int left, int top, Rgb base);

// A garbage cell: the sender's colour sunk deeper than a locked cell and
// crossed by diagonal stripes, so it reads as dead weight rather than as part
// of a piece.
void drawGarbageTile(Canvas& canvas, int left, int top, Rgb base);

// The white-hot cell shown in the frame a piece locks.
void drawLockFlashTile(Canvas& canvas, int left, int top);

// Added over every locked cell: a glint travelling across the cell. Odd
// columns (parity 1) run half a cycle behind even ones, so the stack shimmers
// in waves rather than blinking all at once.
void drawSparkleTile(Canvas& canvas, int left, int top, int parity, int frame);

// Drawn at every half-row of every column, over locked cells drawn before it,
// so it only uses pixels that no such cell covers: the lower part of the tile
// and its right points. Repeated, its marks join into the well's lattice.
void drawEmptyTile(Canvas& canvas, int left, int top);

}  // namespace morvane::assetgen
