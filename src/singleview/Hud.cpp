// The single-player heads-up display: the play time under the well, the grade
// icon and six lines of figures beside it, and three short pop-ups started by
// the lock accounting (combo count, points of the last clear, grade flash).
// The pop-ups that slide enter from far left and settle after 32 frames.
#include <algorithm>
#include <array>

#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "singleview/SingleGameView.h"
#include "singleview/SingleLook.h"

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
constexpr int kIconSize = 32;     // pixels
constexpr int kOriginX = 112;     // pixels: the well's place on the screen
constexpr int kSlideFrames = 32;  // a pop-up rests in place from this frame on

constexpr Region kBacking{0, 0, 96, 64};
constexpr Region kGradeFlashRegion{0, 0, kIconSize, kIconSize};
constexpr Region gradeIcon(int grade) { return {kIconSize * (grade + 1), 0, kIconSize, kIconSize}; }
constexpr Region rowWord(int rows, bool flash) { return {flash ? 96 : 0, 176 + 16 * rows, 96, 16}; }

constexpr std::array<const char*, kGameModeCount> kModeNames = {"EASY", "NORMAL", "MASTER", "DEATH"};

// How far left of its place a pop-up is drawn in frame n of its run.
constexpr int slideOffset(int n) { return n <= kSlideFrames ? (kSlideFrames - n) * (kSlideFrames - n) : 0; }

int figuresLine(int line) { return kFiguresTop + kLineHeight * line; }

}  // namespace

void SingleGameView::drawHud() const {
    const SingleGame& g = game_;
    char time[16];
    drawTextCells(kOriginX + kTimeLeft, kTimeTop, &renderer_, texture(IMG_FONT_BIG), kGlyphCell, kGlyphCell,
                  kTimeSpacing, "%s", formatTime(g.playTime, time));
    drawRegion(renderer_, texture(IMG_BLANK), kBacking, kFiguresLeft - kBackingMargin, kFiguresTop - kBackingMargin,
               kBackingAlpha);
    drawRegion(renderer_, texture(IMG_RANK), gradeIcon(g.grade), kIconX, kIconY);

    const int font = texture(IMG_FONT);
    const int sectionStop = std::min(g.level - g.level % kSectionLevels + kSectionLevels - 1, kFinalLevel);
    drawText(kFiguresLeft, figuresLine(0), &renderer_, font, "SCORE:%d", g.score);
    drawText(kFiguresLeft, figuresLine(1), &renderer_, font, "NEXT :%d", g.rules().grades[g.grade]);
    drawText(kFiguresLeft, figuresLine(2), &renderer_, font, "ERACE:%d", g.erased);
    drawText(kFiguresLeft, figuresLine(3), &renderer_, font, "FALL :%d", g.fallCount);
    drawText(kFiguresLeft, figuresLine(4), &renderer_, font, "LEVEL:%d/%d", g.level, sectionStop);
    if (g.shown.mode == kNoMode)
        drawText(kFiguresLeft, figuresLine(5), &renderer_, font, "MODE :SELECTING");
    else
        drawText(kFiguresLeft, figuresLine(5), &renderer_, font, "MODE :%s", kModeNames[g.shown.mode]);

    if (g.shown.comboPopup != 0) drawComboPopup();
    if (g.shown.gradeFlash != 0) drawGradeFlash();
    if (g.shown.gainPopup != 0) drawGainPopup();
}

void SingleGameView::drawComboPopup() const {
    drawText(48 - slideOffset(game_.shown.comboPopup), 128, &renderer_, flashFont(), "%d COMBO!!", game_.combo);
}

// Eight two-frame flashes over the grade icon.
void SingleGameView::drawGradeFlash() const {
    if ((game_.shown.gradeFlash / 2) % 2 == 1)
        drawRegion(renderer_, texture(IMG_RANK), kGradeFlashRegion, kIconX, kIconY);
}

void SingleGameView::drawGainPopup() const {
    const int offset = slideOffset(game_.shown.gainPopup);
    drawRegion(renderer_, texture(IMG_WORDS), rowWord(game_.lastRows, isFlashFrame(game_.shown.timer)),
               static_cast<float>(16 - offset), 104);
    drawText(48 - offset, 120, &renderer_, flashFont(), "%d pts", game_.lastGain);
}

}  // namespace morvane
