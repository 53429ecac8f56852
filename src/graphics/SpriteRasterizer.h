// Turns one queued draw into pixels. A draw can be replayed over any part of
// the frame on its own: each pixel's value depends only on the draw and on
// what lay beneath, never on which part is being drawn.
#pragma once

#include <cstdint>

#include "graphics/FilteredSprites.h"
#include "graphics/SpriteDraw.h"

namespace morvane {

// Works out the pixels the draw may change; false when it changes none.
bool prepareDraw(SpriteDraw& draw);

// Draws the part of the draw that lies inside clip, which lies inside the
// frame of kFrameWidth x kFrameHeight pixels. Scaled sprites take their
// filtered texels from the store.
void rasterizeDraw(SpriteDraw& draw, std::uint32_t* frame, const PixelBounds& clip, FilteredSprites& store);

}  // namespace morvane
