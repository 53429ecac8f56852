// The stroke table of the display letters. Corners are cut rather than
// rounded, echoing the hexagons of the game.
#include "CanvasLetters.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace morvane::assetgen {

namespace {

// Every glyph's strokes span 6 units vertically. A character with no entry advances half that, 3
// units.
constexpr float kGlyphHeightUnits = 6;

struct Glyph {
    char code;
    float width;                             // in units
    std::vector<std::vector<Vec2>> strokes;  // polylines in units, y downward
};

const std::vector<Glyph>& glyphs() {
    // The function-local static builds the table once, on first use; lookups scan it in order.
    static const std::vector<Glyph> table{
        {'M', 5, {{{0, 6}, {0, 0}, {2.5f, 3.5f}, {5, 0}, {5, 6}}}},
        {'O', 4, {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {'R', 4, {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}}},
        {'V', 4, {{{0, 0}, {2, 6}, {4, 0}}}},
        {'A', 4, {{{0, 6}, {0, 2}, {2, 0}, {4, 2}, {4, 6}}, {{0, 3.8f}, {4, 3.8f}}}},
        {'N', 4, {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
        {'E', 4, {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
        {'F', 4, {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}},
        {'D', 4, {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 1}, {3, 0}, {0, 0}}}},
        {'C', 4, {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}}},
        {'B', 4, {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}, {{0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}}}},
        {'S', 4, {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'P', 4, {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}}},
        {'1', 2, {{{0, 1}, {1, 0}, {1, 6}}}},
        {'2', 4, {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {0, 6}, {4, 6}}}},
        {'3',
         4,
         {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1, 3}}, {{3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'4', 4, {{{3, 6}, {3, 0}, {0, 4}, {4, 4}}}},
    };
    return table;
}

const Glyph* findGlyph(char code) {
    const auto& table = glyphs();
    const auto it = std::find_if(table.begin(), table.end(), [code](const Glyph& g) { return g.code == code; });
    // Characters without an entry, such as lowercase letters or a space, give nullptr.
    return it == table.end() ? nullptr : &*it;
}

float glyphWidth(char code) {
    const Glyph* glyph = findGlyph(code);
    return glyph ? glyph->width : kGlyphHeightUnits / 2;
}

struct Segment {
    Vec2 a;
    Vec2 b;
};

// The strokes of the whole text as pixel segments.
std::vector<Segment> layoutSegments(std::string_view text, Vec2 origin, const LetterLayout& layout) {
    std::vector<Segment> segments;
    // The pen starts halfStroke in from origin, so the outer edge of the strokes, not their centre
    // lines, touches origin.
    const float inset = layout.halfStroke;  // strokes are centred on the glyph lines
    float penX = origin.x + inset;
    for (const char code : text) {
        if (const Glyph* glyph = findGlyph(code)) {
            for (const auto& stroke : glyph->strokes) {
                // Each consecutive pair of points becomes one segment, so a stroke with a single
                // point adds nothing.
                for (std::size_t i = 1; i < stroke.size(); ++i) {
                    const auto place = [&](Vec2 p) {
                        // With unit 4, halfStroke 2 and origin (10, 20), the first glyph's point
                        // (1, 0) lands at (16, 22).
                        return Vec2{penX + p.x * layout.unit, origin.y + inset + p.y * layout.unit};
                    };
                    segments.push_back({place(stroke[i - 1]), place(stroke[i])});
                }
            }
        }
        // The advance is the glyph width plus a full stroke width plus the gap. For 'M' with the
        // default layout that is 5*4 + 4 + 4 = 28. A missing glyph still advances, leaving a blank
        // of the same size.
        penX += glyphWidth(code) * layout.unit + 2 * layout.halfStroke + layout.gap;
    }
    return segments;
}

}  // namespace

float textWidth(std::string_view text, const LetterLayout& layout) {
    float width = 0;
    for (const char code : text) {
        width += glyphWidth(code) * layout.unit + 2 * layout.halfStroke + layout.gap;
    }
    // The gap after the last letter is dropped. For "MO" that gives 28 + 24 - 4 = 48, and empty
    // text gives 0.
    return text.empty() ? 0 : width - layout.gap;
}

DistanceFn textShape(std::string_view text, Vec2 origin, const LetterLayout& layout) {
    // The segments are laid out once and moved into the closure. Each sample then takes the
    // minimum distance over all of them, which is the union of the strokes. For empty text the
    // result stays at the float maximum, so nothing is filled.
    return [segments = layoutSegments(text, origin, layout), halfStroke = layout.halfStroke](Vec2 p) {
        float nearest = std::numeric_limits<float>::max();
        for (const Segment& s : segments) {
            nearest = std::min(nearest, chamferedStrokeDistance(p, s.a, s.b, halfStroke));
        }
        return nearest;
    };
}

}  // namespace morvane::assetgen
