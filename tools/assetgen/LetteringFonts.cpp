// The six fonts. Each glyph is painted into its own cell, clipped to it, at
// ((code - 32) * cell, 0):
// - the 8x8 fonts put the 5x7 face at the cell's top-left with a drop shadow,
//   so ink and shadow stay inside the 6-pixel advance;
// - font16.bmp puts the 8x12 face one pixel in from the top-left with a dark
//   ring, ten columns in all, so the ranking screen's -6 spacing never lets
//   one glyph cover the next;
// - font_big.bmp emboldens the same face to nine columns with a hot gold ramp,
//   its zero without the slash.
#include "Glyphs.h"
#include "Lettering.h"
#include "LetteringPaint.h"

namespace morvane::assetgen::lettering {

namespace {

constexpr int kEraseCode = 123;   // name wheel: step back and blank
constexpr int kEndCode = 124;     // name wheel: the name is finished
constexpr int kFrameCode = 125;   // font16.bmp: frame around the wheel's centre
constexpr int kCursorCode = 126;  // font16.bmp: the name cursor
constexpr int kStarCode = 33;     // font_ex.bmp: the versus win-count star

Rect cellRect(int code, int cell) { return Rect{(code - kFirstCode) * cell, 0, cell, cell}; }

LetterStyle smallStyle(SmallLook look) {
    LetterStyle style;
    style.edge = Edge::Shadow;
    style.bandTop = 0;
    style.bandBottom = 6;
    switch (look) {
        case SmallLook::Normal:
            style.fill = verticalRamp({0xFFFFFF, 0xEEF6FF, 0xC4E0FF, 0x94C0FA});
            style.edgeColour = 0x141C3C;
            break;
        case SmallLook::Flash:
            style.fill = verticalRamp({0xFFFFFF});
            style.edgeColour = 0x34405A;
            break;
        case SmallLook::Dim:
            style.fill = verticalRamp({0xC8C8CC, 0xACACB2, 0x90909A});
            style.edgeColour = 0x121214;
            break;
        case SmallLook::Gold:
            style.fill = verticalRamp({0xFFFAD0, 0xFFE060, 0xF8B020, 0xD88010});
            style.edgeColour = 0x321A04;
            break;
    }
    return style;
}

// The mask drawn for code in an 8x8 font: the 5x7 glyph, or an icon where
// the look replaces the character.
GlyphMask smallMask(int code, SmallLook look) {
    const bool wheelFont = look == SmallLook::Normal || look == SmallLook::Flash;
    if (wheelFont && code == kEraseCode) return smallEraseIcon();
    if (wheelFont && code == kEndCode) return smallEndIcon();
    if (look == SmallLook::Gold && code == kStarCode) return smallStarIcon();
    return smallGlyph(code);
}

LetterStyle font16Style() {
    LetterStyle style;
    style.fill = verticalRamp({0xFFFFFF, 0xF2F8FF, 0xD0E6FF, 0xA4CCFF, 0x7AAEF4});
    style.bandTop = 0;
    style.bandBottom = 11;
    style.bottomShade = 0.12;
    style.edge = Edge::Ring;
    style.edgeColour = 0x0E1430;
    return style;
}

// font16.bmp's frame: a box around the 8x8 wheel character that the game
// draws 4 pixels in from the frame's corner, with thickened corners.
GlyphMask wheelFrameMask() {
    GlyphMask mask(12, 14);
    for (int x = 0; x < mask.width; ++x) {
        mask.set(x, 0);
        mask.set(x, mask.height - 1);
    }
    for (int y = 0; y < mask.height; ++y) {
        mask.set(0, y);
        mask.set(mask.width - 1, y);
    }
    for (int corner = 0; corner < 4; ++corner) {
        const int x = corner % 2 == 0 ? 1 : mask.width - 2;
        const int y = corner / 2 == 0 ? 1 : mask.height - 2;
        mask.set(x, y);
    }
    return mask;
}

// font16.bmp's cursor: a bar under the place of the next character.
GlyphMask nameCursorMask() {
    GlyphMask mask(kLargeGlyphWidth, kLargeGlyphHeight);
    for (int y = 12; y < kLargeGlyphHeight; ++y) {
        for (int x = 0; x < kLargeGlyphWidth; ++x) mask.set(x, y);
    }
    return mask;
}

void paintFont16Cell(Image& image, int code) {
    const Rect cell = cellRect(code, kLargeCell);
    const LetterStyle style = font16Style();
    switch (code) {
        case kEraseCode: paintLetters(image, cell, cell.x + 1, 1, largeEraseIcon(), style); break;
        case kEndCode: paintLetters(image, cell, cell.x + 1, 1, largeEndIcon(), style); break;
        case kFrameCode: {
            LetterStyle frame = style;
            frame.fill = verticalRamp({0xFFFFFF, 0xFFF4B0, 0xFFD050, 0xF0A020});
            frame.bandBottom = 13;
            frame.edgeColour = 0x2C1804;
            paintLetters(image, cell, cell.x + 1, 1, wheelFrameMask(), frame);
            break;
        }
        case kCursorCode: {
            LetterStyle cursor = style;
            cursor.fill = verticalRamp({0xFFFFFF, 0xA8D0FF});
            cursor.bandTop = 12;
            cursor.bandBottom = 13;
            paintLetters(image, cell, cell.x + 1, 1, nameCursorMask(), cursor);
            break;
        }
        default: paintLetters(image, cell, cell.x + 1, 1, largeGlyph(code), style); break;
    }
}

LetterStyle fontBigStyle() {
    LetterStyle style;
    style.fill = verticalRamp({0xFFFFE8, 0xFFF080, 0xFFC830, 0xFF9818, 0xE86010});
    style.bandTop = 0;
    style.bandBottom = 11;
    style.topLight = 0.45;
    style.bottomShade = 0.25;
    style.edge = Edge::Ring;
    style.edgeColour = 0x381404;
    return style;
}

}  // namespace

Image drawSmallFont(SmallLook look) {
    Image image(kFontCells * kSmallCell, kSmallCell);
    const LetterStyle style = smallStyle(look);
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const Rect cell = cellRect(code, kSmallCell);
        paintLetters(image, cell, cell.x, 0, smallMask(code, look), style);
    }
    return image;
}

Image drawFont16() {
    Image image(kFontCells * kLargeCell, kLargeCell);
    for (int code = kFirstCode; code <= kLastCode; ++code) paintFont16Cell(image, code);
    return image;
}

Image drawFontBig() {
    Image image(kFontCells * kLargeCell, kLargeCell);
    const LetterStyle style = fontBigStyle();
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const Rect cell = cellRect(code, kLargeCell);
        const GlyphMask glyph = code == '0' ? largeFigureZero() : largeGlyph(code);
        paintLetters(image, cell, cell.x + 1, 1, emboldenRight(glyph), style);
    }
    return image;
}

}  // namespace morvane::assetgen::lettering
