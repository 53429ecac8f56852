// The single game's phase machine up to the end of play: the well fades in, a
// new game clears the figures and seeds the generator, the mode menu, the
// count-down and the play frames. Where a phase hands over "at once" the next
// phase's work runs in the same frame.
#include "board/BoardSounds.h"
#include "core/PlayTime.h"
#include "single/SingleGame.h"
#include "single/SingleTiming.h"

namespace morvane {

using namespace single;

namespace {

constexpr int kInstantFade = 255;       // alpha per frame: the new picture at once
constexpr float kDigitDrop = 32;        // pixels above its place a digit starts, before the first easing
constexpr float kSignRise = 1.0f / 16;  // pixels the start sign has risen before its first frame
constexpr float kEasing = 1.25f;        // per frame: gaps shrink, the sign speeds up

}  // namespace

FrameCues SingleGame::step(const FrameInput& input) {
    FrameCues cues;
    report = {};
    // A new game opens the mode menu in the same frame; the menu is what shows.
    shown.phase = singlePhase() == SinglePhase::NewGame ? SinglePhase::ModeSelect : singlePhase();
    shown.timer = timer;
    const PlayerInput& player = input.players[0];
    switch (singlePhase()) {
        case SinglePhase::Setup: setupPhase(cues); break;
        case SinglePhase::PanelFadeIn: panelFadeInPhase(cues); break;
        case SinglePhase::NewGame: newGamePhase(input, cues); break;
        case SinglePhase::ModeSelect: modeSelectPhase(player, cues); break;
        case SinglePhase::CountDown: countDownPhase(cues); break;
        case SinglePhase::Play: playPhase(player, cues); break;
        case SinglePhase::CurtainRise: curtainRisePhase(cues); break;
        case SinglePhase::Result: resultPhase(cues); break;
        case SinglePhase::NameEntry: nameEntryPhase(input, cues); break;
        case SinglePhase::ContinuePrompt: continuePromptPhase(player, cues); break;
        case SinglePhase::ExitFade: exitFadePhase(cues); break;
    }
    ++timer;
    return cues;
}

void SingleGame::enterPhase(SinglePhase next, bool resetTimer) {
    phase = static_cast<int>(next);
    if (resetTimer) timer = 0;
}

void SingleGame::resetBoard() {
    boardStart = {random.state(), board.randomizer, board.gravityTimer, board.lockTimer};
    board.reset(*rules_, random);
}

// The frame shows the background: the fade moves on by one frame.
void SingleGame::showBackground() {
    fader.advance();
    shown.fader = fader;
}

// The blank picture becomes the one the first background fades in over.
void SingleGame::setupPhase(FrameCues& cues) {
    fader.setBackground(kBlankBackground, kInstantFade);
    showBackground();
    fader.setBackground(0, kBackgroundFadeStep);
    resetBoard();
    enterPhase(SinglePhase::PanelFadeIn, true);
    panelFadeInPhase(cues);
}

void SingleGame::panelFadeInPhase(FrameCues& cues) {
    cues.music(MusicTrack::Title, kPanelFadeFrames);
    showBackground();
    if (timer == kPanelFadeFrames) enterPhase(SinglePhase::NewGame, true);
}

// The board was reset before this seeding (when the well came in, or now after
// a continue), so a game's first next piece comes from the generator's earlier
// state.
void SingleGame::newGamePhase(const FrameInput& input, FrameCues& cues) {
    if (boardResetDue) resetBoard();
    boardResetDue = false;
    random.seed(input.ticks);
    report.gameSeeded = true;
    score = grade = comboPopup = gradeFlash = gainPopup = 0;
    combo = erased = fallCount = playTime = level = menuCursor = 0;
    // A continued game starts from nothing of the last one's figures: its
    // replay, which starts here, must end on the same state.
    lastGain = lastRows = continueDigit = 0;
    stackHigh = false;
    mode = kNoMode;
    enterPhase(SinglePhase::ModeSelect, false);
    modeSelectPhase(input.players[0], cues);
}

void SingleGame::modeSelectPhase(const PlayerInput& player, FrameCues& cues) {
    cues.music(MusicTrack::Title, kPanelFadeFrames);
    showBackground();
    showHud();
    chooseMode(player, cues);
    if (mode == kNoMode) return;
    board.setSpeed(rules_->speedRow(gameMode(), 0));
    fader.setBackground(1, kBackgroundFadeStep);
    enterPhase(SinglePhase::CountDown, true);
    anim = kDigitDrop;
}

// The menu shows the cursor where it stood before this frame's buttons.
void SingleGame::chooseMode(const PlayerInput& player, FrameCues& cues) {
    shown.menuCursor = menuCursor;
    if (player.repeat & BTN_UP) --menuCursor;
    if (player.repeat & BTN_DOWN) ++menuCursor;
    if (menuCursor < 0) menuCursor = kGameModeCount - 1;
    if (menuCursor > kGameModeCount - 1) menuCursor = 0;
    if (player.repeat & (BTN_UP | BTN_DOWN)) cues.sound(SoundId::MenuCursor);
    if (!(player.pressed & BTN_A)) return;
    cues.sound(SoundId::MenuConfirm);
    mode = menuCursor;
}

// 3, 2 and 1 each drop into place, the gap shrinking by a fifth every frame;
// then the start sign rises with growing speed. The board is not stepped yet;
// play keeps this frame counter running.
void SingleGame::countDownPhase(FrameCues& cues) {
    showBackground();
    showHud();
    if (timer < kStartSignFrame) {
        if (timer % kDigitFrames == 0) anim = kDigitDrop;
        anim = anim / kEasing;
    } else {
        if (timer == kStartSignFrame) anim = kSignRise;
        anim = anim * kEasing;
    }
    shown.anim = anim;
    playCountDownSounds(cues);
    playGameMusic(kDigitFrames, cues);
    if (timer == kCountDownFrames) enterPhase(SinglePhase::Play, false);
}

// A top-out still counts and shows its frame; level 1000 is found by the lock
// accounting, which ends the game the same way.
void SingleGame::playPhase(const PlayerInput& player, FrameCues& cues) {
    showBackground();
    const bool toppedOut = board.step({player.held, player.repeat, player.pressed}, random);
    cueBoardSounds(board, cues);
    if (toppedOut) {
        cues.sound(SoundId::TopOut);
        cues.sound(SoundId::Curtain);
        anim = kTopOutCurtainFrames;
        enterPhase(SinglePhase::CurtainRise, false);
    }
    board.showCells();
    if (playTime < kMaxTimeFrames) playTime += 1;
    accountLock(cues);
    if (singlePhase() == SinglePhase::Play) playGameMusic(kDigitFrames, cues);
    showHud();
}

}  // namespace morvane
