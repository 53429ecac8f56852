// Store of filtered sprites, and the filtering itself.
#include "graphics/FilteredSprites.h"

#include <array>
#include <cstring>

namespace morvane {

// Column taps depend only on x, so they are computed once and reused for every row; the area may
// be at most kFrameWidth wide, the size of the columns array.
void filterSprite(const SpriteDraw& d, const PixelBounds& area, std::uint32_t* out) {
    const SpriteDraw::Key& k = d.key;
    const Image& texture = *d.texture;
    const int width = area.right - area.left;
    std::array<FilterTap, kFrameWidth> columns;
    for (int i = 0; i < width; ++i)
        columns[i] = filterTap(textureCoordinate(area.left + i, k.x, k.scaleX, k.left), texture.width);
    for (int sy = area.top; sy < area.bottom; ++sy, out += width) {
        const FilterTap row = filterTap(textureCoordinate(sy, k.y, k.scaleY, k.top), texture.height);
        const std::uint32_t* upper = &texture.pixels[static_cast<std::size_t>(row.first) * texture.width];
        const std::uint32_t* lower = &texture.pixels[static_cast<std::size_t>(row.second) * texture.width];
        for (int i = 0; i < width; ++i) {
            const FilterTap& c = columns[i];
            out[i] = bilinear(upper[c.first], upper[c.second], lower[c.first], lower[c.second], c.weight, row.weight);
        }
    }
}

// Byte comparison works because the key has no padding; floats therefore match by bit pattern, so
// 0.0 and -0.0 count as different keys.
bool FilteredSprites::Key::operator==(const Key& other) const { return std::memcmp(this, &other, sizeof(Key)) == 0; }

std::size_t FilteredSprites::KeyHash::operator()(const Key& key) const {
    std::uint32_t words[sizeof(Key) / 4];
    std::memcpy(words, &key, sizeof(Key));
    std::uint64_t hash = 0x9E3779B97F4A7C15u;
    // Each of the eleven 32-bit words is xored in and multiplied, and the final shift folds the
    // high bits into the low ones.
    for (std::uint32_t word : words) hash = (hash ^ word) * 0x100000001B3u;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

const std::uint32_t* FilteredSprites::find(const SpriteDraw& d) {
    const SpriteDraw::Key& k = d.key;
    const Key key{k.slot, k.left, k.top, k.right, k.bottom, k.x, k.y, k.scaleX, k.scaleY, k.centreX, k.centreY};
    if (auto found = entries_.find(key); found != entries_.end()) {
        // A hit refreshes lastUsed so that endFrame keeps the entry.
        found->second.lastUsed = frame_;
        return found->second.texels.data();
    }
    const PixelBounds& b = d.bounds;
    // Bounds 10 wide and 4 high cost 40 texels against kMaxTexels.
    const std::size_t size = static_cast<std::size_t>(b.right - b.left) * static_cast<std::size_t>(b.bottom - b.top);
    // A full store evicts nothing early: it returns nullptr and the draw is filtered without being
    // kept.
    if (entries_.size() == kMaxEntries || texelCount_ + size > kMaxTexels) return nullptr;
    Entry& entry = entries_[key];
    entry.texels.resize(size);
    entry.lastUsed = frame_;
    texelCount_ += size;
    filterSprite(d, b, entry.texels.data());
    return entry.texels.data();
}

void FilteredSprites::endFrame() {
    // Entries are swept only every eighth frame; at frame 16, an entry last used at frame 7 is
    // dropped and one used at frame 8 is kept.
    if (++frame_ % kFramesKept != 0) return;
    std::erase_if(entries_, [&](const auto& item) {
        if (frame_ - item.second.lastUsed <= kFramesKept) return false;
        texelCount_ -= item.second.texels.size();
        return true;
    });
}

void FilteredSprites::clear() {
    entries_.clear();
    texelCount_ = 0;
}

}  // namespace morvane
