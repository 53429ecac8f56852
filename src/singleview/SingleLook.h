// Drawing conventions shared by the single-player screen's files: the one
// flashing rule (every fourth frame shows the flash variant) and the sprite
// call that all of them use.
#pragma once

#include "graphics/Atlas.h"
#include "graphics/SpriteRenderer.h"
#include "single/SingleTiming.h"

namespace morvane::single {

inline constexpr int kFlashPeriod = 4;  // frames
inline constexpr int kFullAlpha = 255;
inline constexpr int kWhite = 255;
inline constexpr int kGlyphCell = 16;  // pixels, the large fonts' cells

constexpr bool isFlashFrame(int frame) { return frame % kFlashPeriod == 0; }

using atlas::Region;

// One sprite in the image's own blend mode, white.
inline void drawRegion(SpriteRenderer& renderer, int slot, const Region& region, float x, float y,
                       int alpha = kFullAlpha) {
    renderer.setSourceRect(region.x, region.y, region.width, region.height);
    renderer.draw(slot, x, y, true, alpha, kWhite, kWhite, kWhite);
}

}  // namespace morvane::single
