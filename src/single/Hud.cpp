// The single-player heads-up display: the play time under the well, the grade
// icon and six lines of figures beside it, and three short pop-ups started by
// the lock accounting (combo count, points of the last clear, grade flash).
// The pop-ups that slide enter from far left and settle after 32 frames.
#include <algorithm>
#include <array>

#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "single/SingleGameScene.h"
#include "single/SingleLook.h"

namespace morvane {

using namespace single;

namespace {

constexpr int kTimeSpacing = -4;  // pixels
constexpr int kTimeLeft = -2;     // pixels from the origin
constexpr int kTimeTop = 220;
constexpr int kFiguresLeft = 216;
constexpr int kFiguresTop = 80;
constexpr int kLineHeight = 8;  // pixels
constexpr int kBackingAlpha = 128;
constexpr int kBackingMargin = 4;  // pixels around the figures
constexpr int kIconX = 224;
constexpr int kIconY = 40;
constexpr int kIconSize = 32;  // pixels
constexpr int kSectionLevels = 100;

constexpr int kSlideFrames = 32;  // a pop-up rests in place from this frame on
constexpr int kPopupFrames = 65;  // combo and points pop-ups
constexpr int kGradeFlashFrames = 33;

constexpr Region kBacking{0, 0, 96, 64};
constexpr Region kGradeFlashRegion{0, 0, kIconSize, kIconSize};
constexpr Region gradeIcon(int grade) { return {kIconSize * (grade + 1), 0, kIconSize, kIconSize}; }
constexpr Region rowWord(int rows, bool flash) { return {flash ? 96 : 0, 176 + 16 * rows, 96, 16}; }

constexpr std::array<const char*, kGameModeCount> kModeNames = {"EASY", "NORMAL", "MASTER", "DEATH"};

// How far left of its place a pop-up is drawn in frame n of its run.
constexpr int slideOffset(int n) { return n <= kSlideFrames ? (kSlideFrames - n) * (kSlideFrames - n) : 0; }

// A pop-up counter after drawing frame n: the next frame, or 0 once done.
constexpr int nextPopupFrame(int n, int frames) { return n >= frames ? 0 : n + 1; }

int figuresLine(int line) { return kFiguresTop + kLineHeight * line; }

}  // namespace

void SingleGameScene::drawHud() {
    char time[16];
    drawTextCells(boardOrigin.x + kTimeLeft, kTimeTop, renderer_, texture(IMG_FONT_BIG), kGlyphCell, kGlyphCell,
                  kTimeSpacing, "%s", formatTime(playTime, time));
    drawRegion(*renderer_, texture(IMG_BLANK), kBacking, kFiguresLeft - kBackingMargin, kFiguresTop - kBackingMargin,
               kBackingAlpha);
    drawRegion(*renderer_, texture(IMG_RANK), gradeIcon(grade), kIconX, kIconY);

    const int font = texture(IMG_FONT);
    const int sectionStop = std::min(level - level % kSectionLevels + kSectionLevels - 1, kFinalLevel);
    drawText(kFiguresLeft, figuresLine(0), renderer_, font, "SCORE:%d", score);
    drawText(kFiguresLeft, figuresLine(1), renderer_, font, "NEXT :%d", rules.grades[grade]);
    drawText(kFiguresLeft, figuresLine(2), renderer_, font, "ERACE:%d", erased);
    drawText(kFiguresLeft, figuresLine(3), renderer_, font, "FALL :%d", fallCount);
    drawText(kFiguresLeft, figuresLine(4), renderer_, font, "LEVEL:%d/%d", level, sectionStop);
    if (mode == kNoMode)
        drawText(kFiguresLeft, figuresLine(5), renderer_, font, "MODE :SELECTING");
    else
        drawText(kFiguresLeft, figuresLine(5), renderer_, font, "MODE :%s", kModeNames[mode]);

    if (comboPopup != 0) drawComboPopup();
    if (gradeFlash != 0) drawGradeFlash();
    if (gainPopup != 0) drawGainPopup();
}

void SingleGameScene::drawComboPopup() {
    drawText(48 - slideOffset(comboPopup), 128, renderer_, flashFont(), "%d COMBO!!", combo);
    comboPopup = nextPopupFrame(comboPopup, kPopupFrames);
}

// Eight two-frame flashes over the grade icon.
void SingleGameScene::drawGradeFlash() {
    if ((gradeFlash / 2) % 2 == 1) drawRegion(*renderer_, texture(IMG_RANK), kGradeFlashRegion, kIconX, kIconY);
    gradeFlash = nextPopupFrame(gradeFlash, kGradeFlashFrames);
}

void SingleGameScene::drawGainPopup() {
    const int offset = slideOffset(gainPopup);
    drawRegion(*renderer_, texture(IMG_WORDS), rowWord(lastRows, isFlashFrame(timer)), static_cast<float>(16 - offset),
               104);
    drawText(48 - offset, 120, renderer_, flashFont(), "%d pts", lastGain);
    gainPopup = nextPopupFrame(gainPopup, kPopupFrames);
}

}  // namespace morvane
