// Drawing a well: its frame, back panel, cells, falling piece, landing shadow,
// lock flash, next piece and the particles of removed rows. Only reads the
// board; Board::showCells tells the board a frame showed them.
#pragma once

#include "board/Board.h"

namespace morvane {

class SpriteRenderer;

struct BoardCanvas {
    SpriteRenderer& renderer;
    const int* textures;  // texture of each image id
};

// The frame, and with `withBack` the back panel and the next piece; relative
// to the scene's origin.
void drawBoardPanel(const Board& board, const BoardCanvas& canvas, int originX, int originY, int alpha, bool withBack);
// The whole well as it plays.
void drawBoardCells(const Board& board, const BoardCanvas& canvas, int originX, int originY);

}  // namespace morvane
