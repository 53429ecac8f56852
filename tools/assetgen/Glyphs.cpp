// The GlyphMask helpers shared by the glyph tables and the painters.
#include "Glyphs.h"

namespace morvane::assetgen::lettering {

GlyphMask maskFromRows(const char* const* rows, std::size_t count) {
    // The mask width comes from the first row alone.
    const int width = static_cast<int>(std::string_view(rows[0]).size());
    GlyphMask mask(width, static_cast<int>(count));
    for (std::size_t r = 0; r < count; ++r) {
        const std::string_view row(rows[r]);
        // Characters past the width are ignored, and a short row leaves its remaining pixels off.
        for (int x = 0; x < width && x < static_cast<int>(row.size()); ++x) {
            mask.set(x, static_cast<int>(r), row[x] == '#');
        }
    }
    return mask;
}

void stampMask(GlyphMask& target, const GlyphMask& source, int x, int y) {
    for (int sy = 0; sy < source.height; ++sy) {
        for (int sx = 0; sx < source.width; ++sx) {
            // Only on pixels are written, so stamping ORs into the target. set drops positions
            // outside the target, which clips the stamp.
            if (source.at(sx, sy)) target.set(x + sx, y + sy);
        }
    }
}

GlyphMask emboldenRight(const GlyphMask& mask) {
    // The extra column gives the rightmost stroke room to grow.
    GlyphMask bold(mask.width + 1, mask.height);
    for (int y = 0; y < bold.height; ++y) {
        for (int x = 0; x < bold.width; ++x) {
            // A pixel turns on when its left neighbour is on and its right neighbour is off. The
            // row "#.#" keeps its middle gap, while "##." becomes "###".
            const bool grows = mask.at(x - 1, y) && !mask.at(x + 1, y);
            bold.set(x, y, mask.at(x, y) || grows);
        }
    }
    return bold;
}

GlyphMask resizeMask(const GlyphMask& mask, int width, int height) {
    GlyphMask resized(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division maps each target pixel to a source pixel. Scaling width 5 to 10, x
            // = 7 reads source column 7*5/10 = 3.
            resized.set(x, y, mask.at(x * mask.width / width, y * mask.height / height));
        }
    }
    return resized;
}

}  // namespace morvane::assetgen::lettering
