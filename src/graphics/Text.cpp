/*
 * Draws printf-formatted text as one sprite per character, each cut from a single row of equal
 * glyph cells in a font texture, and also wraps strings into lines and formats frame counts as
 * clock times. The three drawing functions differ only in cell size, spacing and alpha, and each
 * passes its variadic arguments on to drawGlyphs. drawGlyphs sets the renderer's source rectangle
 * for each character and draws it with the slot's own blend mode. Both settings persist in the
 * renderer, so the last glyph's source rectangle and that blend mode are still in force after a
 * text is drawn.
 */
#include "graphics/Text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "graphics/SpriteRenderer.h"

namespace morvane {

namespace {

constexpr int kFormatBufferSize = 256;  // characters, terminator included
constexpr int kFirstGlyphCode = 32;

void drawGlyphs(int x, int y, SpriteRenderer* renderer, int slot, int cellWidth, int cellHeight, int spacing, int alpha,
                const char* format, va_list arguments) {
    char text[kFormatBufferSize];
    // Output past 255 characters is cut off; vsnprintf still ends the buffer with a terminator.
    std::vsnprintf(text, sizeof text, format, arguments);
    for (int i = 0; text[i] != '\0'; ++i) {
        const int code = static_cast<signed char>(text[i]);
        renderer->setSourceRect((code - kFirstGlyphCode) * cellWidth, 0, cellWidth, cellHeight);
        // Each character advances cellWidth + spacing pixels: with 8 and -2 that is 6, so
        // character i = 4 starts at x + 24. Glyphs are drawn tinted 255, 255, 255.
        renderer->draw(slot, static_cast<float>(x + (cellWidth + spacing) * i), static_cast<float>(y), true, alpha, 255,
                       255, 255);
    }
}

}  // namespace

void drawText(int x, int y, SpriteRenderer* renderer, int slot, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    drawGlyphs(x, y, renderer, slot, 8, 8, -2, 255, format, arguments);
    va_end(arguments);
}

void drawTextFaded(int x, int y, SpriteRenderer* renderer, int slot, int alpha, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    drawGlyphs(x, y, renderer, slot, 8, 8, -2, alpha, format, arguments);
    va_end(arguments);
}

void drawTextCells(int x, int y, SpriteRenderer* renderer, int slot, int cellWidth, int cellHeight, int spacing,
                   const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    drawGlyphs(x, y, renderer, slot, cellWidth, cellHeight, spacing, 255, format, arguments);
    va_end(arguments);
}

std::vector<std::string> wrapText(const std::string& text, int lineChars) {
    // A lineChars below 1 counts as 1.
    const auto width = static_cast<std::size_t>(std::max(1, lineChars));
    std::vector<std::string> lines;
    std::string rest = text;
    while (rest.size() > width) {
        // Finds the last blank at index width or before: "hello world" at width 8 breaks at 5,
        // giving "hello" and then "world". Finding no blank, or one at index 0, forces a cut at
        // width.
        std::size_t cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut == 0) cut = width;
        lines.push_back(rest.substr(0, cut));
        rest = rest.substr(std::min(rest.size(), cut + 1));
    }
    // The remainder, at most width characters, is always added, so empty text gives one empty
    // line.
    lines.push_back(rest);
    return lines;
}

char* formatTime(int frames, char* buffer) {
    frames = std::clamp(frames, 0, kMaxTimeFrames);
    // Worked through for 3725 frames: 372500 / 60 = 6208 hundredths, which is 62 seconds and 1
    // minute, printed as 01:02:08.
    const int hundredths = frames * 100 / 60;
    const int seconds = hundredths / 100;
    const int minutes = seconds / 60;
    // Clamped counts are never negative, so each field fits its two digits.
    std::snprintf(buffer, 9, "%02u:%02u:%02u", static_cast<unsigned>(minutes % 60), static_cast<unsigned>(seconds % 60),
                  static_cast<unsigned>(hundredths % 100));
    return buffer;
}

}  // namespace morvane
