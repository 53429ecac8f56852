// Drawing a player's column. The well is drawn at 0.85 scale so four of them
// fit side by side; texts and icons are drawn at full size over it. Positions
// are relative to the column, whose offset the scene has set.
#include "app/TextureIds.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "versus/GarbageTable.h"
#include "versus/VersusPlayer.h"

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

constexpr int kPendingIconSize = 8;  // pixels; icons sit side by side from x 8
constexpr int kPendingIconY = 186;
constexpr int kBottomLineY = 198;    // the slot tag and the target marker
constexpr int kTagX = 8;
constexpr int kMarkerX = 40;
constexpr int kTargetIconX = 56;
constexpr int kWinsIconX = 2;
constexpr int kWinsX = 10;
constexpr int kWinsY = 26;

}  // namespace

void VersusPlayer::boardScale() { renderer->setTransform(kBoardScale, kBoardScale, 0, 0, 0); }

void VersusPlayer::fullScale() { renderer->setTransform(1.0f, 1.0f, 0, 0, 0); }

void VersusPlayer::drawWaitingPanel(bool withBack) {
    boardScale();
    board.drawPanel(0, 0, kFullAlpha, withBack);
    fullScale();
    drawStateText();
}

void VersusPlayer::drawStateText() {
    const PanelText& text = kPanelTexts[static_cast<int>(panelState)];
    if (text.text != nullptr) drawText(text.x, kPanelTextY, renderer, textures[IMG_FONT], "%s", text.text);
}

void VersusPlayer::drawMulti(int x, int y, int width, int height, int atX, int atY) {
    renderer->setSourceRect(x, y, width, height);
    renderer->draw(textures[IMG_MULTI], static_cast<float>(atX), static_cast<float>(atY), true, kFullAlpha, kWhite,
                   kWhite, kWhite);
}

// One icon per queued row, in the order the rows will rise, each showing who
// sent it.
void VersusPlayer::drawPendingGarbage() {
    for (int place = 0; place < kGarbagePlaces; ++place) {
        const int sender = senderOfKind(board.garbage.places[place]);
        if (sender < 0) continue;
        drawMulti(kPendingIconSize * sender, 32, kPendingIconSize, kPendingIconSize,
                  kPendingIconSize * place + kPendingIconSize, kPendingIconY);
    }
}

void VersusPlayer::drawTarget() {
    drawMulti(32, 32, 16, 16, kMarkerX, kBottomLineY);
    drawMulti(16 * target, 0, 16, 16, kTargetIconX, kBottomLineY);
}

void VersusPlayer::drawFooter(int self) {
    drawText(kWinsIconX, kWinsY, renderer, textures[IMG_FONT_EX], "!");
    drawText(kWinsX, kWinsY, renderer, textures[IMG_FONT], "%d", wins);
    drawMulti(32 * self, 16, 32, 16, kTagX, kBottomLineY);
}

}  // namespace morvane
