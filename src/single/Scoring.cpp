// Lock accounting: every locked piece adds a level, except that a piece alone
// never carries the level past the last level of its hundred (x99); cleared
// rows add a level each and score by the row count and the length of the
// chain of clearing locks before this one. Crossing a hundred starts a new
// section (background and speed row); reaching 1000 clears the game. The
// pop-ups a lock starts move on by a frame each time the figures show.
#include <array>

#include "single/SingleGame.h"
#include "single/SingleTiming.h"

namespace morvane {

using namespace single;

namespace {

constexpr int kLastSpeedSection = kSpeedRows - 1;

// Points of a clearing lock: base + perChain * (clearing locks just before it).
struct RowPoints {
    int perChain;
    int base;
};

constexpr std::array<RowPoints, kMaxClearedRows + 1> kPointsByRows = {{
    {0, 0},
    {300, 100},
    {450, 250},
    {600, 750},
    {750, 2000},
}};

int pointsFor(int rows, int chain) { return kPointsByRows[rows].perChain * chain + kPointsByRows[rows].base; }

// A pop-up counter after a frame showed frame n: the next frame, or 0 once done.
constexpr int nextPopupFrame(int n, int frames) {
    if (n == 0) return 0;
    return n >= frames ? 0 : n + 1;
}

}  // namespace

void SingleGame::showHud() {
    shown.mode = mode;
    shown.comboPopup = comboPopup;
    shown.gradeFlash = gradeFlash;
    shown.gainPopup = gainPopup;
    comboPopup = nextPopupFrame(comboPopup, kPopupFrames);
    gradeFlash = nextPopupFrame(gradeFlash, kGradeFlashFrames);
    gainPopup = nextPopupFrame(gainPopup, kPopupFrames);
}

void SingleGame::accountLock(FrameCues& cues) {
    if (!board.lockEvent) return;
    board.lockEvent = false;
    fallCount += 1;
    const int levelBefore = level;
    level += 1;
    if (level % kSectionLevels == 0) level -= 1;

    const int rows = board.linesCleared;
    if (rows == 0) {
        combo = 0;
        if (level != levelBefore && level % kSectionLevels == kSectionLevels - 1) cues.sound(SoundId::LevelStop);
        return;
    }
    gainPopup = 1;
    lastGain = pointsFor(rows, combo);
    score += lastGain;
    erased += rows;
    level += rows;
    if (level % kSectionLevels < (level - rows) % kSectionLevels) enterSection(level / kSectionLevels, cues);
    combo += 1;
    if (combo >= 2) {
        comboPopup = 1;
        cues.sound(SoundId::Combo, combo);
    }
    // One grade at most per lock, even past several thresholds.
    if (grade < kTopGrade && score >= rules_->grades[grade]) {
        grade += 1;
        gradeFlash = 1;
        cues.sound(SoundId::GradeUp);
    }
    lastRows = rows;
    board.linesCleared = 0;
}

// Section s shows background s + 1; there is no speed row past the ninth, and
// the board is not stepped again once the level reaches 1000.
void SingleGame::enterSection(int section, FrameCues& cues) {
    cues.sound(SoundId::SectionAdvance);
    fader.setBackground(section + 1, kBackgroundFadeStep);
    if (section <= kLastSpeedSection) board.setSpeed(rules_->speedRow(gameMode(), section));
    if (level < kFinalLevel) return;
    cues.sound(SoundId::Curtain);
    level = kFinalLevel;
    anim = kClearCurtainFrames;
    enterPhase(SinglePhase::CurtainRise, false);
}

}  // namespace morvane
