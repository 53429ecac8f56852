// The glows of blocks.bmp, drawn additively under cells: small halos under
// locked cells (four tints, chosen by the row, so the stack glows in bands)
// and the large halo that blinks under the falling piece and particles.
#pragma once

#include "Canvas.h"

namespace morvane::assetgen {

inline constexpr int kSmallGlowTints = 4;
inline constexpr int kSmallGlowWidth = 9;
inline constexpr int kSmallGlowHeight = 10;
inline constexpr int kLargeGlowPixels = 16;

void drawSmallGlow(Canvas& canvas, int left, int top, int tint);
void drawLargeGlow(Canvas& canvas, int left, int top);

}  // namespace morvane::assetgen
