// Gathering the players: the join count-down from 9 to 0, which ends early
// once no slot is still asking "READY?", and the count-down before a round,
// during which a late player can still press A and play.
#include "versus/VersusScene.h"

#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"

namespace morvane {

namespace {

constexpr int kFramesPerJoinDigit = 90;  // 1.5 s per digit, 9 down to 0
constexpr int kFirstJoinDigit = 9;
constexpr int kJoinOver = -1;
constexpr int kMinPlayers = 2;
constexpr int kJoinDigitX = 152, kJoinDigitY = 8;

constexpr int kCountdownFrames = 120;
constexpr int kFramesPerCount = 30;  // 3, 2, 1 ...
constexpr int kCountFrom = 3;
constexpr int kCountDigitsEnd = 90;  // frame from which the start sign shows instead
constexpr int kCountDigitX = 152, kCountDigitY = 96;
constexpr int kWordsX = 120, kWordsY = 80;
constexpr int kWordsGrowFrames = 6;  // the start word grows in over the first frames
constexpr int kGrowingWordTop = 64;  // words.bmp rows of the growing start word, 16 pixels apart
constexpr int kStartWordTop = 112;   // words.bmp row of the start word
constexpr int kSignX = 148;
constexpr int kSignFlashPeriod = 4;  // frames

}  // namespace

void VersusScene::joinPhase() {
    takeComputerRequests();
    drawPanels();
    drawComputerHint();
    int digit = kFirstJoinDigit - timer / kFramesPerJoinDigit;
    if (countSlots(PanelState::Ready) == 0) digit = kJoinOver;
    if (digit == kJoinOver) {
        const bool enoughPlayers = countSlots(PanelState::Ok) >= kMinPlayers;
        if (enoughPlayers) playSound(SoundId::VersusReady);
        enterPhase(enoughPlayers ? VersusPhase::Countdown : VersusPhase::FadeOut);
        digit = 0;
    }
    drawTextCells(kJoinDigitX, kJoinDigitY, renderer_, texture(IMG_FONT16), 16, 16, 0, "%d", digit);
}

void VersusScene::countdownPhase() {
    drawPanels();
    drawStartWord();
    if (timer < kCountDigitsEnd) {
        drawTextCells(kCountDigitX, kCountDigitY, renderer_, texture(IMG_FONT_BIG), 16, 16, -4, "%d",
                      kCountFrom - timer / kFramesPerCount);
    } else {
        drawStartSign();
    }
    playCountdownSounds();
    if (timer == kCountdownFrames) startRound();
}

// The count-down's first frame shows 3; 2, 1 and the start sign follow every
// 30 frames.
void VersusScene::playCountdownSounds() {
    if (timer == kCountDigitsEnd)
        playSound(SoundId::CountGo);
    else if (timer < kCountDigitsEnd && (timer == 1 || timer % kFramesPerCount == 0))
        playSound(SoundId::CountDigit, kCountFrom - timer / kFramesPerCount);
}

void VersusScene::drawStartWord() {
    const int wordRow = timer < kWordsGrowFrames ? kGrowingWordTop + 16 * (timer / 2) : kStartWordTop;
    renderer_->setSourceRect(80, wordRow, 80, 16);
    renderer_->draw(texture(IMG_WORDS), kWordsX, kWordsY, true, 255, 255, 255, 255);
}

void VersusScene::drawStartSign() {
    renderer_->setSourceRect(160, timer % kSignFlashPeriod == 0 ? 176 : 160, 24, 16);
    renderer_->draw(texture(IMG_WORDS), kSignX, kCountDigitY, true, 255, 255, 255, 255);
}

// Confirmed slots play; slots that never confirmed sit the round out.
void VersusScene::startRound() {
    for (VersusPlayer& player : players) {
        if (player.panelState == PanelState::Ready)
            player.panelState = PanelState::Enter;
        else if (player.panelState == PanelState::Ok)
            player.panelState = PanelState::Playing;
    }
    for (int slot = 0; slot < kVersusSlots; ++slot) players[slot].target = nextOpponent(slot, slot);
    enterPhase(VersusPhase::Play);
}

}  // namespace morvane
