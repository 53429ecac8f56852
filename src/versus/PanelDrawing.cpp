// Drawing a player's column. The well is drawn at 0.85 scale so four of them
// fit side by side; texts and icons are drawn at full size over it. Positions
// are relative to the column, whose offset the scene has set.
#include "versus/VersusPlayer.h"

#include "view/BoardView.h"

#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "versus/GarbageTable.h"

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

// Regions of multi.bmp.
struct Region {
    int x, y, width, height;
};
constexpr Region kMarkerRegion{32, 32, 16, 16};
constexpr Region slotIcon(int slot) { return {16 * slot, 0, 16, 16}; }
constexpr Region slotTag(int slot) { return {32 * slot, 16, 32, 16}; }
constexpr Region pendingIcon(int sender) { return {8 * sender, 32, 8, 8}; }

constexpr int kPendingIconPitch = 8;  // pixels; icons sit side by side from x 8
constexpr int kPendingIconY = 186;
constexpr int kBottomLineY = 198;  // the slot tag and the target marker
constexpr int kTagX = 8;
constexpr int kMarkerX = 40;
constexpr int kTargetIconX = 56;
constexpr int kWinsIconX = 2;
constexpr int kWinsX = 10;
constexpr int kWinsY = 26;

void drawMulti(SpriteRenderer* renderer, const int* textures, const Region& region, int x, int y) {
    renderer->setSourceRect(region.x, region.y, region.width, region.height);
    renderer->draw(textures[IMG_MULTI], static_cast<float>(x), static_cast<float>(y), true, kFullAlpha, kWhite, kWhite,
                   kWhite);
}

}  // namespace

void VersusPlayer::boardScale() { renderer->setTransform(kBoardScale, kBoardScale, 0, 0, 0); }

void VersusPlayer::fullScale() { renderer->setTransform(1.0f, 1.0f, 0, 0, 0); }

void VersusPlayer::drawCells() {
    board.showCells();
    drawBoardCells(board, {*renderer, textures}, 0, 0);
}

void VersusPlayer::drawWaitingPanel(bool withBack) {
    boardScale();
    drawBoardPanel(board, {*renderer, textures}, 0, 0, kFullAlpha, withBack);
    fullScale();
    drawStateText();
}

void VersusPlayer::drawStateText() {
    const PanelText& text = kPanelTexts[static_cast<int>(panelState)];
    if (text.text != nullptr) drawText(text.x, kPanelTextY, renderer, textures[IMG_FONT], "%s", text.text);
}

// One icon per queued row, in the order the rows will rise, each showing who
// sent it.
void VersusPlayer::drawPendingGarbage() {
    for (int place = 0; place < kGarbagePlaces; ++place) {
        const int sender = senderOfKind(board.garbage.places[place]);
        if (sender < 0) continue;
        drawMulti(renderer, textures, pendingIcon(sender), kPendingIconPitch * (place + 1), kPendingIconY);
    }
}

void VersusPlayer::drawTarget() {
    drawMulti(renderer, textures, kMarkerRegion, kMarkerX, kBottomLineY);
    drawMulti(renderer, textures, slotIcon(target), kTargetIconX, kBottomLineY);
}

void VersusPlayer::drawFooter(int self) {
    drawText(kWinsIconX, kWinsY, renderer, textures[IMG_FONT_EX], "!");
    drawText(kWinsX, kWinsY, renderer, textures[IMG_FONT], "%d", wins);
    drawMulti(renderer, textures, slotTag(self), kTagX, kBottomLineY);
}

}  // namespace morvane
