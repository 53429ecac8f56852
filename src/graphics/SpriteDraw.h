// One draw as the rasterizer needs it: everything that decides its pixels,
// kept together so a frame's draws can be queued, compared with the last
// frame's and replayed over any part of the screen.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/Image.h"
#include "graphics/TextureSampling.h"
#include "platform/Platform.h"  // the frame size

namespace morvane {

struct SpriteDraw {
    // Two draws with equal keys give equal pixels wherever they are replayed.
    // Compared byte for byte: a float that compares equal but is spelt
    // differently only costs a redraw.
    struct Key {
        std::int32_t slot;
        std::int32_t left, top, right, bottom;  // source rectangle in texels
        float x, y;                             // top-left corner on screen
        float scaleX, scaleY;
        float centreX, centreY, rotation;
        std::int32_t mode, alpha;
        std::uint32_t colour;  // red << 16 | green << 8 | blue
    };
    static_assert(sizeof(Key) == 15 * 4, "keys are compared as plain bytes");

    Key key;
    const Image* texture;
    PixelBounds bounds;  // the pixels it may change, inside the frame
    // A scaled draw's filtered texels once looked up, for the rest of the
    // frame (a draw over several tiles is drawn once for each).
    const std::uint32_t* filtered = nullptr;
};

inline bool sameDraw(const SpriteDraw& a, const SpriteDraw& b) {
    return std::memcmp(&a.key, &b.key, sizeof(SpriteDraw::Key)) == 0;
}

}  // namespace morvane
