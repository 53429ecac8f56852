// What a board draws, in order, followed through the renderer's draw log:
// after a reset, in each phase, the lock flash, the sparkle and particle
// animations.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/BoardFixture.h"

namespace morvane {
namespace {

// The board's drawing origin; every expected position below is this origin plus a fixed offset, so
// moving the origin shifts every check the same way.
constexpr int kOx = 100;
constexpr int kOy = 20;
// The empty well is 13 columns by 40 rows of tiles, drawn row by row. Adding the panel back, the
// next piece and the frame, a reset board draws 523 records.
constexpr int kEmptyWellTiles = 13 * 40;

// The renderer records a source as its left, top, right and bottom edges, so a corner and a size
// are turned into edges here; rect(0, 72, 8, 8) becomes {0, 72, 8, 80}.
SourceRect rect(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

class BoardDrawing : public BoardTest {
protected:
    // Each addTexture returns the slot that draw records name. The textures table maps the board's
    // image ids to those slots, which is how drawBoardCells finds them. Setting the draw log makes
    // every later draw land in `log`.
    BoardDrawing() {
        blankSlot = renderer.addTexture(Image(8, 8, 0xFF000000u), 0, 0, 0, 0);
        blocksSlot = renderer.addTexture(Image(8, 8, 0xFF808080u), 1, 0, 0, 0);
        frameSlot = renderer.addTexture(Image(8, 8, 0xFF404040u), 1, 0, 0, 0);
        textures[IMG_BLANK] = blankSlot;
        textures[IMG_BLOCKS] = blocksSlot;
        textures[IMG_FRAME] = frameSlot;
        renderer.setDrawLog(&log);
    }

    // Returns the records of one shown frame. The particle and lock-flash tests show that
    // showCells, not drawing, moves particles on and uses up the lock flash, so each call here
    // stands for one frame on screen.
    std::vector<DrawRecord> drawn() {
        log.clear();
        board.showCells();
        drawBoardCells(board, {renderer, textures.data()}, kOx, kOy);
        return log;
    }

    // Keeps, in draw order, only the records cut from `source`. This picks one kind of sprite out
    // of hundreds of tile draws.
    static std::vector<DrawRecord> withSource(const std::vector<DrawRecord>& records, SourceRect source) {
        std::vector<DrawRecord> found;
        std::copy_if(records.begin(), records.end(), std::back_inserter(found),
                     [&](const DrawRecord& r) { return r.source == source; });
        return found;
    }

    // Checks one record in full. Positions are converted to float to compare with the record's
    // coordinates. Across these tests, blend 0 is the panel back, 1 is ordinary tiles and 2 is
    // glows and sparkles.
    static void expectAt(const DrawRecord& r, int slot, SourceRect source, int x, int y, int alpha, int blend) {
        EXPECT_EQ(r.slot, slot);
        EXPECT_EQ(r.source, source);
        EXPECT_EQ(r.x, static_cast<float>(x));
        EXPECT_EQ(r.y, static_cast<float>(y));
        EXPECT_EQ(r.alpha, alpha);
        EXPECT_EQ(r.blendMode, blend);
    }

    std::vector<DrawRecord> log;
    int blankSlot = -1;
    int blocksSlot = -1;
    int frameSlot = -1;
};

// Expected order: the back at alpha 128, then the tiles, then the next-piece picture, whose source
// moves 40 pixels per kind, and last the frame. Column x and row y sit at (kOx + 8 + 6x, kOy + 44
// + 4y). The last tile, column 12 and row 39, is therefore at (180, 220).
TEST_F(BoardDrawing, AfterResetDrawsPanelEmptyTilesNextPieceAndFrame) {
    std::vector<DrawRecord> r = drawn();
    ASSERT_EQ(r.size(), 1u + kEmptyWellTiles + 2u);
    expectAt(r[0], blankSlot, rect(0, 0, 80, 160), kOx + 8, kOy + 48, 128, 0);
    for (int i = 0; i < kEmptyWellTiles; ++i) {
        int y = i / 13;
        int x = i % 13;
        expectAt(r[1 + i], blocksSlot, rect(0, 72, 8, 8), kOx + 8 + 6 * x, kOy + 44 + 4 * y, 254, 1);
    }
    // 521 is 1 + 520, the first record after the well's tiles.
    expectAt(r[521], blocksSlot, rect(40 * (board.nextKind + 1), 0, 40, 24), kOx + 28, kOy + 8, 254, 1);
    expectAt(r[522], frameSlot, rect(0, 0, 96, 176), kOx, kOy + 40, 254, 1);
}

// Drawn on its own with alpha 255 and the flag set, the panel's back comes out at 127, where
// drawBoardCells gave it 128. With the flag clear, only the frame is drawn, and it uses the alpha
// passed in.
TEST_F(BoardDrawing, PanelDrawsTheBackAtHalfAlphaOnlyWhenAsked) {
    log.clear();
    drawBoardPanel(board, {renderer, textures.data()}, kOx, kOy, 255, true);
    ASSERT_EQ(log.size(), 3u);
    expectAt(log[0], blankSlot, rect(0, 0, 80, 160), kOx + 8, kOy + 48, 127, 0);
    expectAt(log[1], blocksSlot, rect(40 * (board.nextKind + 1), 0, 40, 24), kOx + 28, kOy + 8, 254, 1);
    expectAt(log[2], frameSlot, rect(0, 0, 96, 176), kOx, kOy + 40, 254, 1);
    log.clear();
    drawBoardPanel(board, {renderer, textures.data()}, kOx, kOy, 90, false);
    ASSERT_EQ(log.size(), 1u);
    expectAt(log[0], frameSlot, rect(0, 0, 96, 176), kOx, kOy + 40, 90, 1);
}

// The four piece cells' tile positions, where they are or dropped to the landing place.
std::vector<std::pair<int, int>> tilePositions(Board board, bool dropped) {
    // `board` is a copy, so this shift leaves the test's board where it was.
    if (dropped) board.shift(0, 20);
    std::vector<std::pair<int, int>> tiles;
    for (int k = 0; k < kPieceCells; ++k) {
        CellPosition p = board.pieceCell(k);
        tiles.push_back({kOx + 8 + 6 * p.x, kOy + 44 + 4 * p.y});
    }
    return tiles;
}

// A glow is drawn only on odd frame counts. The 535 records are the back, the 520 tiles and the
// next piece, then at 522 four glows (16x16, offset by -4, blend 2), at 526 the piece, at 530 its
// shadow at alpha 96, and at 534 the frame.
TEST_F(BoardDrawing, FallingPieceBlinksItsGlowAndCastsAShadowWhereItWouldLand) {
    board.setSpeed({30, 30, 30, 1, 1000});
    stepHolding(0);
    ASSERT_EQ(board.phase, BoardPhase::Falling);
    ASSERT_EQ(board.frameCount % 2, 1);
    std::vector<DrawRecord> r = drawn();
    ASSERT_EQ(r.size(), 1u + kEmptyWellTiles + 1u + 4u + 4u + 4u + 1u);
    auto piece = tilePositions(board, false);
    auto shadow = tilePositions(board, true);
    SourceRect tile = rect(8 * board.pieceColour, 24, 8, 8);
    for (int k = 0; k < 4; ++k) {
        expectAt(r[522 + k], blocksSlot, rect(0, 88, 16, 16), piece[k].first - 4, piece[k].second - 4, 254, 2);
        expectAt(r[526 + k], blocksSlot, tile, piece[k].first, piece[k].second, 254, 1);
        expectAt(r[530 + k], blocksSlot, tile, shadow[k].first, shadow[k].second, 96, 1);
    }
    EXPECT_EQ(r[534].slot, frameSlot);
    EXPECT_EQ(tilePositions(board, false), piece) << "the shadow puts the piece back";

    // One more step makes frameCount even, so the glow is gone.
    stepHolding(0);
    EXPECT_EQ(withSource(drawn(), rect(0, 88, 16, 16)).size(), 0u) << "no glow on even frames";
}

// After these three steps the phase is Landed. The piece's colour then gives only its own four
// tiles, all at full alpha, so no shadow is drawn.
TEST_F(BoardDrawing, LandedPieceHasNoShadow) {
    board.setSpeed({30, 30, 30, 1, 1000});
    stepHolding(0);
    stepHolding(BTN_UP);
    stepHolding(0);
    ASSERT_EQ(board.phase, BoardPhase::Landed);
    std::vector<DrawRecord> tiles = withSource(drawn(), rect(8 * board.pieceColour, 24, 8, 8));
    ASSERT_EQ(tiles.size(), 4u);
    for (const DrawRecord& t : tiles) EXPECT_EQ(t.alpha, 254);
}

// The draw in the Locked phase still shows the piece and its shadow but no flash. The flash,
// source (104, 24), is drawn over the four piece tiles only on the first draw after the Locked
// step.
TEST_F(BoardDrawing, LockFlashShowsOnceAfterTheLockedStep) {
    board.setSpeed({0, 30, 30, 1, 1000});
    stepHolding(0);
    stepHolding(BTN_UP);
    stepHolding(0);  // landed
    stepHolding(0);  // locks
    ASSERT_EQ(board.phase, BoardPhase::Locked);
    std::vector<DrawRecord> lockedFrame = drawn();
    EXPECT_EQ(withSource(lockedFrame, rect(104, 24, 8, 8)).size(), 0u);
    EXPECT_EQ(withSource(lockedFrame, rect(8 * board.pieceColour, 24, 8, 8)).size(), 8u) << "piece and shadow";
    stepHolding(0);  // the Locked step
    auto piece = tilePositions(board, false);
    std::vector<DrawRecord> flashes = withSource(drawn(), rect(104, 24, 8, 8));
    ASSERT_EQ(flashes.size(), 4u);
    for (int k = 0; k < 4; ++k)
        expectAt(flashes[k], blocksSlot, rect(104, 24, 8, 8), piece[k].first, piece[k].second, 254, 1);
    EXPECT_EQ(withSource(drawn(), rect(104, 24, 8, 8)).size(), 0u) << "a second draw in the same frame";
}

// The cell's glow is record 1, drawn before the well tiles, with a source chosen by value 3 (32 +
// 16*3 = 80). It sits one pixel up and left of the tile at (138, 124). The sparkle picture is
// frameCount / 4 modulo 8: frame 7 gives 1, frame 28 gives 7 and frame 32 wraps to 0.
TEST_F(BoardDrawing, LockedCellsGetAGlowByRowAndASparkleByFrame) {
    cell(5, 7) = 3;  // (5, 15)
    struct Case {
        int frameCount;
        int picture;
    };
    for (Case c : {Case{0, 0}, Case{3, 0}, Case{4, 1}, Case{7, 1}, Case{28, 7}, Case{32, 0}}) {
        board.frameCount = c.frameCount;
        std::vector<DrawRecord> r = drawn();
        expectAt(r[1], blocksSlot, rect(32 + 16 * 3, 88, 9, 10), kOx + 6 * 5 + 7, kOy + 4 * 15 + 43, 254, 2);
        std::vector<DrawRecord> sparkles = withSource(r, rect(120, 24 + 8 * c.picture, 8, 8));
        ASSERT_EQ(sparkles.size(), 1u) << "frame count " << c.frameCount;
        expectAt(sparkles[0], blocksSlot, rect(120, 24 + 8 * c.picture, 8, 8), kOx + 38, kOy + 104, 254, 2);
        EXPECT_EQ(withSource(r, rect(24, 72, 8, 8)).size(), 1u) << "the cell's own tile";
    }
}

// Particles are drawn where they stand and move on after each frame that
// showed them; drawing itself changes nothing.
TEST_F(BoardDrawing, ParticlesFlyFor120DrawsWithAGlowOnOddTimers) {
    // Clearing one full row creates one effect, which has 13 particles. Particle sources are 8
    // wide at x 40, one of six pictures stacked from top 24.
    fillRow(10, 5);
    ASSERT_EQ(board.clearLines(random), 1);
    const ClearEffect start = board.effects[0];
    auto particlesOf = [](const std::vector<DrawRecord>& records) {
        std::vector<DrawRecord> particles;
        std::copy_if(records.begin(), records.end(), std::back_inserter(particles), [](const DrawRecord& r) {
            return r.source.left == 40 && r.source.right == 48 && r.source.top >= 24 && r.source.top < 72;
        });
        return particles;
    };
    const std::vector<DrawRecord> first = drawn();
    // The effect's timer starts at 120. Glows show only on odd timers, at alpha timer*255/120. The
    // second draw therefore has timer 119 and alpha 252.
    EXPECT_EQ(withSource(first, rect(0, 88, 16, 16)).size(), 0u) << "timer 120 is even";
    std::vector<DrawRecord> particles = particlesOf(first);
    ASSERT_EQ(particles.size(), 13u);
    // On the first draw each particle stands at its start position; on the next it has moved by
    // one velocity step.
    EXPECT_EQ(particles[3].x, kOx + start.x[3]);
    EXPECT_EQ(particles[3].y, kOy + start.y[3]);
    const Board shown = board;
    drawBoardCells(board, {renderer, textures.data()}, kOx, kOy);
    EXPECT_EQ(board, shown) << "drawing again changes nothing";

    const std::vector<DrawRecord> second = drawn();
    particles = particlesOf(second);
    ASSERT_EQ(particles.size(), 13u);
    EXPECT_EQ(particles[3].x, kOx + start.x[3] + start.vx[3]);
    EXPECT_EQ(particles[3].y, kOy + start.y[3] + start.vy[3]);
    const std::vector<DrawRecord> glows = withSource(second, rect(0, 88, 16, 16));
    ASSERT_EQ(glows.size(), 13u);
    EXPECT_EQ(glows[0].alpha, 119 * 255 / 120);
    EXPECT_EQ(glows[0].blendMode, 2);
    // Draws 3 to 119 happen here, so the draw after this loop is the 120th and the one after that
    // shows only the reset board's 523 records.
    for (int i = 3; i < 120; ++i) drawn();
    EXPECT_EQ(particlesOf(drawn()).size(), 13u) << "the 120th frame still shows them";
    const std::vector<DrawRecord> after = drawn();
    EXPECT_EQ(after.size(), 1u + kEmptyWellTiles + 2u);
}

// With animDiv 3 the picture is (frameCount / 3) modulo 6: frame 5 gives 1, frame 6 gives 2 and
// frame 18 wraps to 0. The timer is reset on each case so the effect is still alive.
TEST_F(BoardDrawing, ParticlePictureAdvancesEveryAnimDivFrames) {
    fillRow(10, 5);
    board.clearLines(random);
    struct Case {
        int frameCount;
        int picture;
    };
    for (Case c : {Case{0, 0}, Case{2, 0}, Case{3, 1}, Case{5, 1}, Case{6, 2}, Case{18, 0}}) {
        board.effects[0].animDiv.fill(3);
        board.effects[0].timer = 50;
        board.frameCount = c.frameCount;
        EXPECT_EQ(withSource(drawn(), rect(40, 24 + 8 * c.picture, 8, 8)).size(), 13u) << "frame " << c.frameCount;
    }
}

}  // namespace
}  // namespace morvane
