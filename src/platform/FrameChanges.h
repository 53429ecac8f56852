// The frame's size, and which of its 16x16 tiles differ from the frame shown
// before: what a platform needs to show nothing when nothing moved and to send
// only the changed bands of rows when something did.
#pragma once

#include <array>
#include <cstdint>

namespace morvane {

inline constexpr int kFrameWidth = 320;
inline constexpr int kFrameHeight = 240;

struct FrameChanges {
    static constexpr int kTileSize = 16;  // pixels
    static constexpr int kTilesAcross = kFrameWidth / kTileSize;
    static constexpr int kTilesDown = kFrameHeight / kTileSize;
    static_assert(kFrameWidth % kTileSize == 0 && kFrameHeight % kTileSize == 0, "tiles cover the frame");
    static_assert(kTilesAcross <= 32, "a row of tiles fits one mask");
    static constexpr std::uint32_t kWholeRow = (1u << kTilesAcross) - 1;

    // Bit x of rows[y]: the tile at column x, row y changed.
    std::array<std::uint32_t, kTilesDown> rows{};

    static FrameChanges whole() {
        FrameChanges changes;
        changes.rows.fill(kWholeRow);
        return changes;
    }
    void mark(int tile) { rows[tile / kTilesAcross] |= 1u << (tile % kTilesAcross); }
    bool marked(int tile) const { return (rows[tile / kTilesAcross] >> (tile % kTilesAcross) & 1u) != 0; }
    bool any() const {
        for (const std::uint32_t row : rows)
            if (row != 0) return true;
        return false;
    }
    bool operator==(const FrameChanges&) const = default;
};

// Calls send(top, bottom) for each run of pixel rows [top, bottom) made of
// adjacent tile rows that hold a change: what has to reach the screen.
template <typename Send>
void forEachChangedBand(const FrameChanges& changes, Send send) {
    int y = 0;
    while (y < FrameChanges::kTilesDown) {
        if (changes.rows[y] == 0) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < FrameChanges::kTilesDown && changes.rows[y] != 0) ++y;
        send(top * FrameChanges::kTileSize, y * FrameChanges::kTileSize);
    }
}

}  // namespace morvane
