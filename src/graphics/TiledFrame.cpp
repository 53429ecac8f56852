// Tile bookkeeping for the late-drawn picture. A frame that is not cleared,
// or draws that arrive after the picture was looked at within a frame, are
// drawn straight over it and leave no record, so the next cleared frame is
// drawn whole.
#include "graphics/TiledFrame.h"

#include <algorithm>

#include "graphics/SpriteRasterizer.h"

namespace morvane {

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;

PixelBounds tileBounds(int tile) {
    const int x = tile % TiledFrame::kTilesAcross * TiledFrame::kTileSize;
    const int y = tile / TiledFrame::kTilesAcross * TiledFrame::kTileSize;
    return {x, y, x + TiledFrame::kTileSize, y + TiledFrame::kTileSize};
}

PixelBounds intersect(const PixelBounds& a, const PixelBounds& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Calls visit(tile) for every tile a draw's bounds touch.
template <typename Visit>
void forEachTile(const PixelBounds& b, Visit visit) {
    const int across = TiledFrame::kTilesAcross, size = TiledFrame::kTileSize;
    for (int ty = b.top / size; ty <= (b.bottom - 1) / size; ++ty)
        for (int tx = b.left / size; tx <= (b.right - 1) / size; ++tx) visit(ty * across + tx);
}

}  // namespace

void TiledFrame::begin(bool clear) {
    flush();
    startsCleared_ = clear;
}

void TiledFrame::add(const SpriteDraw& draw) {
    if (queue_.size() == kMaxDraws) flush();
    queue_.push_back(draw);
}

const std::uint32_t* TiledFrame::pixels() {
    flush();
    return pixels_.data();
}

void TiledFrame::flush() {
    if (startsCleared_) {
        if (recordValid_ && listTiles(queue_, queuedTiles_)) {
            drawChangedTiles();
        } else {
            drawWhole();
            recordValid_ = listTiles(queue_, queuedTiles_);
        }
        std::swap(recorded_, queue_);
        std::swap(recordedTiles_, queuedTiles_);
        startsCleared_ = false;
    } else if (!queue_.empty()) {
        for (const SpriteDraw& draw : queue_) rasterizeDraw(draw, pixels_.data(), draw.bounds);
        recordValid_ = false;
    }
    queue_.clear();
}

void TiledFrame::drawChangedTiles() {
    for (int tile = 0; tile < kTileCount; ++tile) {
        if (tileUnchanged(tile)) continue;
        const PixelBounds area = tileBounds(tile);
        for (int y = area.top; y < area.bottom; ++y)
            std::fill_n(&pixels_[static_cast<std::size_t>(y) * kFrameWidth + area.left], kTileSize, kBlack);
        for (std::uint32_t i = queuedTiles_.start[tile]; i < queuedTiles_.start[tile + 1]; ++i) {
            const SpriteDraw& draw = queue_[queuedTiles_.entries[i]];
            rasterizeDraw(draw, pixels_.data(), intersect(draw.bounds, area));
        }
    }
}

void TiledFrame::drawWhole() {
    std::fill(pixels_.begin(), pixels_.end(), kBlack);
    for (const SpriteDraw& draw : queue_) rasterizeDraw(draw, pixels_.data(), draw.bounds);
}

bool TiledFrame::listTiles(const std::vector<SpriteDraw>& draws, TileLists& lists) const {
    if (draws.size() > kMaxDraws) return false;
    lists.start.assign(kTileCount + 1, 0);
    for (const SpriteDraw& draw : draws) forEachTile(draw.bounds, [&](int tile) { ++lists.start[tile + 1]; });
    for (int tile = 0; tile < kTileCount; ++tile) lists.start[tile + 1] += lists.start[tile];
    if (lists.start[kTileCount] > kMaxTileEntries) return false;
    lists.entries.resize(lists.start[kTileCount]);
    std::vector<std::uint32_t>& next = lists.start;  // filled forward, then shifted back
    for (std::uint32_t index = 0; index < draws.size(); ++index)
        forEachTile(draws[index].bounds, [&](int tile) { lists.entries[next[tile]++] = index; });
    for (int tile = kTileCount; tile > 0; --tile) next[tile] = next[tile - 1];
    next[0] = 0;
    return true;
}

bool TiledFrame::tileUnchanged(int tile) const {
    const std::uint32_t first = queuedTiles_.start[tile], count = queuedTiles_.start[tile + 1] - first;
    const std::uint32_t recordedFirst = recordedTiles_.start[tile];
    if (recordedTiles_.start[tile + 1] - recordedFirst != count) return false;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!sameDraw(queue_[queuedTiles_.entries[first + i]], recorded_[recordedTiles_.entries[recordedFirst + i]]))
            return false;
    return true;
}

}  // namespace morvane
