// The renderer's pixels worked out the plain way, one pixel at a time with no
// caching: the yardstick the game's fast rasterizer is tested against. It
// draws what a draw log recorded, so any run of the game can be replayed here.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Image.h"
#include "graphics/SpriteRenderer.h"

namespace morvane::test {

class ReferenceRasterizer {
public:
    void clear() { frame_.assign(frame_.size(), 0xFF000000u); }
    void setFrame(const std::vector<std::uint32_t>& picture) { frame_ = picture; }
    void draw(const Image& texture, const DrawRecord& record);

    const std::vector<std::uint32_t>& frame() const { return frame_; }
    std::uint32_t pixel(int x, int y) const { return frame_[static_cast<std::size_t>(y) * kWidth + x]; }

private:
    static constexpr int kWidth = SpriteRenderer::kWidth;
    static constexpr int kHeight = SpriteRenderer::kHeight;

    std::vector<std::uint32_t> frame_ = std::vector<std::uint32_t>(kWidth * kHeight, 0xFF000000u);
};

}  // namespace morvane::test
