// The renderer's picture, drawn late. Draws are queued as they come; when
// the picture is needed, a frame that began cleared is compared with the last
// one tile by tile (16 x 16 pixels), and only the tiles whose ordered list of
// draws changed are drawn again, from a snapshot of their unchanged first
// draws where there is one. Every pixel depends only on the draws that cover
// it, in order, so the result equals drawing everything.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/FilteredSprites.h"
#include "graphics/SpriteDraw.h"
#include "platform/FrameChanges.h"

namespace morvane {

class TiledFrame {
public:
    static constexpr int kTileSize = FrameChanges::kTileSize;
    static constexpr int kTilesAcross = FrameChanges::kTilesAcross;
    static constexpr int kTilesDown = FrameChanges::kTilesDown;
    static constexpr int kTileCount = kTilesAcross * kTilesDown;
    // What the record of the last frame may hold: past either limit a frame
    // is drawn whole and the next one too (at most about 5 MB for draws and
    // tile lists, besides the filtered sprites' own bound).
    static constexpr std::size_t kMaxDraws = 16384;
    static constexpr std::size_t kMaxTileEntries = 1 << 18;

    // The picture restarts: opaque black when clear is set, else as it was.
    void begin(bool clear);
    // Queues a draw unless it changes no pixel.
    void add(SpriteDraw draw);
    // The picture with every queued draw in it.
    const std::uint32_t* pixels();
    // Draws what is queued, then takes the given picture (a whole frame) as
    // the one the draws up to the next begin stand on, as on a cleared frame:
    // the same picture with the same draws again (the pause over a frozen
    // game) draws nothing again.
    void replace(const std::vector<std::uint32_t>& picture);
    // Draws what is queued, then drops what was kept about past frames: the
    // textures are about to change.
    void forget();
    // Draws what is queued, and names every tile whose pixels may have
    // changed since the last call (a superset: a tile drawn again may come
    // out the same).
    FrameChanges takeTouched();

private:
    // For each tile, the indices of the draws that touch it, in order.
    struct TileLists {
        std::vector<std::uint32_t> start;  // kTileCount + 1 offsets into entries
        std::vector<std::uint32_t> entries;
    };

    void flush();
    void drawChangedTiles();
    void drawWhole();
    bool listTiles(const std::vector<SpriteDraw>& draws, TileLists& lists) const;
    // Whether the queued draws are the recorded ones, in order.
    bool repeatsRecord() const;
    // How many of the tile's first draws are the same as in the last frame.
    std::uint32_t keptDraws(int tile) const;
    void copyTile(int tile, std::uint32_t* snapshot, bool toFrame);
    std::uint32_t* snapshotOf(int tile) { return &snapshots_[static_cast<std::size_t>(tile) * kTileSize * kTileSize]; }

    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(kFrameWidth * kFrameHeight, 0xFF000000u);
    std::vector<SpriteDraw> queue_;
    bool startsCleared_ = false;  // the queued draws begin a cleared frame
    bool onBase_ = false;         // ... that starts from base_ instead of black
    std::vector<std::uint32_t> base_;
    // The draws the picture was last drawn from on black, and their tiles.
    std::vector<SpriteDraw> recorded_;
    TileLists recordedTiles_;
    TileLists queuedTiles_;
    bool recordValid_ = false;
    bool recordOnBase_ = false;  // the record was drawn on base_
    // Where the next draw is looked for among the recorded ones.
    std::size_t nextRecorded_ = 0;
    static constexpr std::size_t kLookAhead = 8;
    FilteredSprites filtered_;
    // Each tile's pixels after the first snapshotDepth_ draws of its list
    // (black for none): 300 KB.
    std::vector<std::uint32_t> snapshots_ = std::vector<std::uint32_t>(kTileCount * kTileSize * kTileSize);
    std::vector<std::uint32_t> snapshotDepth_ = std::vector<std::uint32_t>(kTileCount, 0);
    FrameChanges touched_ = FrameChanges::whole();
};

}  // namespace morvane
