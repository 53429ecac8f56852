// Drawing a player's column. The well is drawn at 0.85 scale so four of them
// fit side by side; texts and icons are drawn at full size over it. Positions
// are relative to the column, whose offset the caller has set. The column is
// drawn as the frame showed it (its panel, wins and garbage then), from the
// wells the round ended with in the frame that made them ready again.
#include "graphics/Atlas.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "versus/GarbageTable.h"
#include "versusview/VersusView.h"

namespace morvane {

namespace {

constexpr float kBoardScale = 0.85f;
constexpr int kFullAlpha = 255;
constexpr int kWhite = 255;

struct PanelText {
    const char* text;  // nullptr: the state shows no text
    int x;             // pixels from the column's left edge
};

constexpr int kPanelTextY = 96;  // pixels
constexpr PanelText kPanelTexts[kPanelStateCount] = {
    {"READY?", 22}, {" OK!", 22}, {"ENTER?", 22}, {"WAIT...", 22}, {nullptr, 0}, {"YOU LOSE", 16}, {"YOU WIN!", 16},
};

constexpr int kPendingIconPitch = 8;  // pixels; icons sit side by side from x 8
constexpr int kPendingIconY = 186;
constexpr int kBottomLineY = 198;  // the slot tag and the target marker
constexpr int kTagX = 8;
constexpr int kMarkerX = 40;
constexpr int kTargetIconX = 56;
constexpr int kWinsIconX = 2;
constexpr int kWinsX = 10;
constexpr int kWinsY = 26;
constexpr int kLabelX = 30, kLabelY = 26;  // a computer's strength, beside the wins count
constexpr int kSeatX = 8, kSeatY = 112;    // "COMPUTER", under the panel's state text

void drawMulti(const BoardCanvas& canvas, const atlas::Region& region, int x, int y) {
    canvas.renderer.setSourceRect(region.x, region.y, region.width, region.height);
    canvas.renderer.draw(canvas.textures[IMG_MULTI], static_cast<float>(x), static_cast<float>(y), true, kFullAlpha,
                         kWhite, kWhite, kWhite);
}

void boardScale(const BoardCanvas& canvas) { canvas.renderer.setTransform(kBoardScale, kBoardScale, 0, 0, 0); }
void fullScale(const BoardCanvas& canvas) { canvas.renderer.setTransform(1.0f, 1.0f, 0, 0, 0); }

void drawStateText(const BoardCanvas& canvas, PanelState state) {
    const PanelText& text = kPanelTexts[static_cast<int>(state)];
    if (text.text != nullptr)
        drawText(text.x, kPanelTextY, &canvas.renderer, canvas.textures[IMG_FONT], "%s", text.text);
}

void drawWaitingPanel(const BoardCanvas& canvas, const Board& board, PanelState state) {
    boardScale(canvas);
    drawBoardPanel(board, canvas, 0, 0, kFullAlpha, state == PanelState::Ok);
    fullScale(canvas);
    drawStateText(canvas, state);
}

// One icon per queued row, in the order the rows will rise, each showing who
// sent it.
void drawPendingGarbage(const BoardCanvas& canvas, const ColumnPicture& column) {
    for (int place = 0; place < kGarbagePlaces; ++place) {
        const int sender = senderOfKind(column.garbage[place]);
        if (sender < 0) continue;
        drawMulti(canvas, atlas::pendingIcon(sender), kPendingIconPitch * (place + 1), kPendingIconY);
    }
}

// A finished well counts on after the frame that shows it: it was drawn
// with the count before.
void drawFinishedWell(const BoardCanvas& canvas, const Board& board, PanelState state) {
    Board shown = board;
    shown.frameCount -= 1;
    boardScale(canvas);
    drawBoardCells(shown, canvas, 0, 0);
    if (state == PanelState::Lost) drawBoardPanel(shown, canvas, 0, 0, kFullAlpha, true);
    fullScale(canvas);
    drawStateText(canvas, state);
}

void drawPlayingWell(const BoardCanvas& canvas, const Board& board, const ColumnPicture& column, int target) {
    boardScale(canvas);
    drawBoardCells(board, canvas, 0, 0);
    fullScale(canvas);
    drawPendingGarbage(canvas, column);
    drawMulti(canvas, atlas::kTargetMarker, kMarkerX, kBottomLineY);
    drawMulti(canvas, atlas::slotIcon(target), kTargetIconX, kBottomLineY);
}

void drawFooter(const BoardCanvas& canvas, int slot, int wins) {
    drawText(kWinsIconX, kWinsY, &canvas.renderer, canvas.textures[IMG_FONT_EX], "!");
    drawText(kWinsX, kWinsY, &canvas.renderer, canvas.textures[IMG_FONT], "%d", wins);
    drawMulti(canvas, atlas::slotTag(slot), kTagX, kBottomLineY);
}

void drawComputerLabels(const BoardCanvas& canvas, const ComputerSeat& seat, bool seatLabel) {
    drawText(kLabelX, kLabelY, &canvas.renderer, canvas.textures[IMG_FONT], "%s",
             profileOf(seat.pilot.strength()).name);
    if (seatLabel) drawText(kSeatX, kSeatY, &canvas.renderer, canvas.textures[IMG_FONT], "COMPUTER");
}

}  // namespace

void drawVersusColumn(const VersusMatch& match, int slot, const BoardCanvas& canvas) {
    const ColumnPicture& column = match.shownColumn(slot);
    const auto* ended = match.endedRoundWells();
    const Board& board = ended != nullptr ? (*ended)[slot] : match.players[slot].board;
    switch (column.panel) {
        case PanelState::Playing: drawPlayingWell(canvas, board, column, match.players[slot].target); break;
        case PanelState::Lost:
        case PanelState::Won: drawFinishedWell(canvas, board, column.panel); break;
        default: drawWaitingPanel(canvas, board, column.panel); break;
    }
    drawFooter(canvas, slot, column.wins);
    if (const std::optional<ComputerSeat>& seat = match.computer(slot))
        drawComputerLabels(canvas, *seat, column.seatLabel);
}

}  // namespace morvane
