// Briefly kept results of bilinear filtering. A scaled sprite drawn at the
// same place as in the last frames samples the same texels with the same
// weights, so its filtered texels are kept and reused, keyed by everything
// that decides them. Entries unused for a few frames are dropped, and the
// whole store is bounded: past its limits sprites are filtered afresh.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "graphics/SpriteDraw.h"

namespace morvane {

class FilteredSprites {
public:
    static constexpr std::size_t kMaxTexels = 1 << 20;  // 4 MB of texels
    static constexpr std::size_t kMaxEntries = 8192;
    static constexpr std::uint32_t kFramesKept = 8;

    // The draw's filtered texels over its whole bounds, row by row; nullptr
    // when the store is full.
    const std::uint32_t* find(const SpriteDraw& draw);
    // Marks a frame's end; now and then drops what was not used for a while.
    void endFrame();
    void clear();

private:
    // What decides a scaled, upright draw's filtered texels.
    struct Key {
        std::int32_t slot, left, top, right, bottom;
        float x, y, scaleX, scaleY, centreX, centreY;
        bool operator==(const Key& other) const;
    };
    static_assert(sizeof(Key) == 11 * 4, "keys are compared as plain bytes");
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        std::vector<std::uint32_t> texels;
        std::uint32_t lastUsed = 0;
    };

    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::size_t texelCount_ = 0;
    std::uint32_t frame_ = 0;
};

// Filters the draw's texels over area (inside its bounds) into out, row by
// row, area's width apart.
void filterSprite(const SpriteDraw& draw, const PixelBounds& area, std::uint32_t* out);

}  // namespace morvane
