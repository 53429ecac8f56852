// Bitmap text: one sprite per character from a font image whose glyph of code
// c sits at ((c - 32) * cell width, 0). Texts are printf-formatted into a
// 256-character buffer.
#pragma once

#include <string>
#include <vector>

#include "core/PlayTime.h"

namespace morvane {

class SpriteRenderer;

// 8x8 cells, advance 6 pixels, full alpha.
void drawText(int x, int y, SpriteRenderer* renderer, int slot, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// As drawText, every glyph at the given alpha.
void drawTextFaded(int x, int y, SpriteRenderer* renderer, int slot, int alpha, const char* format, ...)
    __attribute__((format(printf, 6, 7)));

// Cells of any size; advance cellWidth + spacing.
void drawTextCells(int x, int y, SpriteRenderer* renderer, int slot, int cellWidth, int cellHeight, int spacing,
                   const char* format, ...) __attribute__((format(printf, 8, 9)));

// The text in lines of at most `lineChars` characters, broken at the last
// blank that fits; a word longer than a line is cut.
std::vector<std::string> wrapText(const std::string& text, int lineChars);

// Frames at 60 per second as "mm:ss:hh" (minutes wrap at 60); writes into
// buffer (9 characters suffice) and returns it. Counts past kMaxTimeFrames
// show as kMaxTimeFrames, negative ones as 0.
char* formatTime(int frames, char* buffer);

}  // namespace morvane
