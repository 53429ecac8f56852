// Tile bookkeeping for the late-drawn picture. A frame that is not cleared,
// or draws that arrive after the picture was looked at within a frame, are
// drawn straight over it and leave no record, so the next cleared frame is
// drawn whole. A frame that starts from a given picture is kept as a cleared
// one is, with that picture in place of black.
#include "graphics/TiledFrame.h"

#include <algorithm>
#include <utility>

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
    onBase_ = false;
    nextRecorded_ = 0;
}

void TiledFrame::add(SpriteDraw draw) {
    if (queue_.size() == kMaxDraws) flush();
    // Most draws repeat the last frame's in the same order, give or take a
    // few: equal keys give equal bounds.
    const std::size_t end = std::min(recorded_.size(), nextRecorded_ + kLookAhead);
    std::size_t match = nextRecorded_;
    while (match < end && !sameDraw(recorded_[match], draw)) ++match;
    if (match < end) {
        draw.bounds = recorded_[match].bounds;
        nextRecorded_ = match + 1;
    } else if (!prepareDraw(draw)) {
        return;
    }
    queue_.push_back(draw);
}

void TiledFrame::forget() {
    flush();
    recordValid_ = false;
    std::vector<std::uint32_t>().swap(base_);
    recorded_.clear();
    filtered_.clear();
}

void TiledFrame::replace(const std::vector<std::uint32_t>& picture) {
    flush();
    if (picture.size() != pixels_.size()) {
        std::copy_n(picture.begin(), std::min(picture.size(), pixels_.size()), pixels_.begin());
        recordValid_ = false;
        touched_ = FrameChanges::whole();
        return;
    }
    if (base_ != picture) {
        base_ = picture;
        recordValid_ = false;
    }
    startsCleared_ = true;
    onBase_ = true;
    nextRecorded_ = 0;
}

FrameChanges TiledFrame::takeTouched() {
    flush();
    return std::exchange(touched_, FrameChanges{});
}

const std::uint32_t* TiledFrame::pixels() {
    flush();
    return pixels_.data();
}

void TiledFrame::flush() {
    if (startsCleared_) {
        if (onBase_ != recordOnBase_) recordValid_ = false;
        recordOnBase_ = onBase_;
        // A frame that repeats the record draw for draw (a screen where
        // nothing moves) leaves every tile as it is, and the record too.
        const bool repeated = recordValid_ && repeatsRecord();
        if (!repeated) {
            if (recordValid_ && listTiles(queue_, queuedTiles_)) {
                drawChangedTiles();
            } else {
                drawWhole();
                recordValid_ = listTiles(queue_, queuedTiles_);
            }
            std::swap(recorded_, queue_);
            std::swap(recordedTiles_, queuedTiles_);
        }
        startsCleared_ = false;
        filtered_.endFrame();
    } else if (!queue_.empty()) {
        for (SpriteDraw& draw : queue_) {
            rasterizeDraw(draw, pixels_.data(), draw.bounds, filtered_);
            forEachTile(draw.bounds, [&](int tile) { touched_.mark(tile); });
        }
        recordValid_ = false;
    }
    queue_.clear();
}

// A changed tile starts from its snapshot when the draws the snapshot holds
// are still the first ones of its list, else from black; on the way it
// snapshots the part of its list that did not change since the last frame,
// which is mostly what the next frame will keep too.
void TiledFrame::drawChangedTiles() {
    for (int tile = 0; tile < kTileCount; ++tile) {
        const std::uint32_t first = queuedTiles_.start[tile], count = queuedTiles_.start[tile + 1] - first;
        const std::uint32_t kept = keptDraws(tile);
        if (kept == count && count == recordedTiles_.start[tile + 1] - recordedTiles_.start[tile]) continue;
        touched_.mark(tile);
        std::uint32_t done = snapshotDepth_[tile] <= kept ? snapshotDepth_[tile] : 0;
        copyTile(tile, done == 0 ? nullptr : snapshotOf(tile), true);
        for (std::uint32_t i = done; i < count; ++i) {
            if (i == kept && kept != done) copyTile(tile, snapshotOf(tile), false), done = kept;
            SpriteDraw& draw = queue_[queuedTiles_.entries[first + i]];
            rasterizeDraw(draw, pixels_.data(), intersect(draw.bounds, tileBounds(tile)), filtered_);
        }
        if (kept == count && kept != done) copyTile(tile, snapshotOf(tile), false), done = kept;
        snapshotDepth_[tile] = done;
    }
}

// Copies a tile between the frame and a snapshot (toFrame: from the snapshot,
// or from black when it is null).
void TiledFrame::copyTile(int tile, std::uint32_t* snapshot, bool toFrame) {
    const PixelBounds area = tileBounds(tile);
    for (int y = 0; y < kTileSize; ++y) {
        std::uint32_t* row = &pixels_[static_cast<std::size_t>(area.top + y) * kFrameWidth + area.left];
        if (!toFrame) {
            std::copy_n(row, kTileSize, snapshot + y * kTileSize);
        } else if (snapshot == nullptr && onBase_) {
            std::copy_n(&base_[static_cast<std::size_t>(row - pixels_.data())], kTileSize, row);
        } else if (snapshot == nullptr) {
            std::fill_n(row, kTileSize, kBlack);
        } else {
            std::copy_n(snapshot + y * kTileSize, kTileSize, row);
        }
    }
}

void TiledFrame::drawWhole() {
    touched_ = FrameChanges::whole();
    if (onBase_)
        std::copy(base_.begin(), base_.end(), pixels_.begin());
    else
        std::fill(pixels_.begin(), pixels_.end(), kBlack);
    std::fill(snapshotDepth_.begin(), snapshotDepth_.end(), 0);
    for (SpriteDraw& draw : queue_) rasterizeDraw(draw, pixels_.data(), draw.bounds, filtered_);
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

bool TiledFrame::repeatsRecord() const {
    if (queue_.size() != recorded_.size()) return false;
    for (std::size_t i = 0; i < queue_.size(); ++i)
        if (!sameDraw(queue_[i], recorded_[i])) return false;
    return true;
}

std::uint32_t TiledFrame::keptDraws(int tile) const {
    const std::uint32_t first = queuedTiles_.start[tile], recordedFirst = recordedTiles_.start[tile];
    const std::uint32_t count =
        std::min(queuedTiles_.start[tile + 1] - first, recordedTiles_.start[tile + 1] - recordedFirst);
    std::uint32_t i = 0;
    while (i < count &&
           sameDraw(queue_[queuedTiles_.entries[first + i]], recorded_[recordedTiles_.entries[recordedFirst + i]]))
        ++i;
    return i;
}

}  // namespace morvane
