// The single-player scene's phase machine up to the end of play: the well
// fades in, a new game clears the figures and seeds the generator, the mode
// menu, the count-down and the play frames. Where a phase hands over "at once"
// the next phase's work runs in the same update.
#include <cstdio>

#include "core/Random.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "platform/Platform.h"
#include "single/SingleGameScene.h"
#include "single/SingleLook.h"
#include "view/BoardSounds.h"
#include "view/BoardView.h"

namespace morvane {

using namespace single;

namespace {

constexpr ScreenPoint kBoardOrigin{112, 0};
constexpr int kPanelFadeFrames = 32;
constexpr int kPanelFadeStep = 8;  // alpha per frame
constexpr int kInstantFade = 255;  // alpha per frame: the new picture at once

constexpr int kMenuLeft = 8;         // pixels from the origin
constexpr int kMenuTop = 80;         // pixels from the origin
constexpr int kMenuLineHeight = 16;  // pixels
constexpr int kDimAlpha = 128;
constexpr int kTransparentBlend = 1;

constexpr int kCountDownFrames = 120;
constexpr int kDigitFrames = 30;  // each of 3, 2, 1 shows this long
constexpr int kStartSignFrame = 90;
constexpr int kEntryWordFrames = 6;     // the start word's three entry pictures, two frames each
constexpr float kDigitDrop = 32;        // pixels above its place a digit starts, before the first easing
constexpr float kSignRise = 1.0f / 16;  // pixels the start sign has risen before its first frame
constexpr float kEasing = 1.25f;        // per frame: gaps shrink, the sign speeds up
constexpr int kWordLeft = 8;            // pixels from the origin: start word
constexpr int kWordTop = 96;
constexpr int kDigitLeft = 40;  // pixels from the origin
constexpr int kSignLeft = 36;
constexpr int kDigitBaseline = 128;
constexpr int kDigitSpacing = -4;  // pixels

constexpr Region dimModeName(int mode) { return {0, 64 + kMenuLineHeight * mode, 80, 16}; }
constexpr Region litModeName(int mode, bool flash) { return {flash ? 80 : 0, 128 + kMenuLineHeight * mode, 80, 16}; }
constexpr Region startWord(int frame) {
    return frame < kEntryWordFrames ? Region{80, 64 + 16 * (frame / 2), 80, 16} : Region{80, 112, 80, 16};
}
constexpr Region startSign(bool flash) { return {160, flash ? 176 : 160, 24, 16}; }

}  // namespace

SingleGameScene::SingleGameScene(const std::string& dataFolder) : scores(dataFolder), dataFolder_(dataFolder) {
    ruleError_ = rules.load(dataFolder);
    if (ruleError_) std::fprintf(stderr, "morvane: %s\n", ruleError_->text().c_str());
}

void SingleGameScene::update() {
    goBackOnEscape();
    switch (singlePhase()) {
        case SinglePhase::Setup: setupPhase(); break;
        case SinglePhase::PanelFadeIn: panelFadeInPhase(); break;
        case SinglePhase::NewGame: newGamePhase(); break;
        case SinglePhase::ModeSelect: modeSelectPhase(); break;
        case SinglePhase::CountDown: countDownPhase(); break;
        case SinglePhase::Play: playPhase(); break;
        case SinglePhase::CurtainRise: curtainRisePhase(); break;
        case SinglePhase::Result: resultPhase(); break;
        case SinglePhase::NameEntry: nameEntryPhase(); break;
        case SinglePhase::ContinuePrompt: continuePromptPhase(); break;
        case SinglePhase::ExitFade: exitFadePhase(); break;
    }
    recordFrame();
    ++timer;
}

void SingleGameScene::enterPhase(SinglePhase next, bool resetTimer) {
    phase = static_cast<int>(next);
    if (resetTimer) timer = 0;
}

void SingleGameScene::drawPanel(int alpha, bool withBack) {
    drawBoardPanel(board, {*renderer_, textures_}, boardOrigin.x, boardOrigin.y, alpha, withBack);
}

void SingleGameScene::drawCells() {
    board.showCells();
    drawBoardCells(board, {*renderer_, textures_}, boardOrigin.x, boardOrigin.y);
}

int SingleGameScene::flashFont() const { return texture(isFlashFrame(timer) ? IMG_WHITEFONT : IMG_FONT); }

// Without sound rules there is no game to play: the problem was reported when
// the scene was built, and the program ends instead of running on zeroed tables.
void SingleGameScene::setupPhase() {
    if (ruleError_) platform_->requestQuit();
    boardOrigin = kBoardOrigin;
    // The blank picture becomes the one the first background fades in over.
    fader.setImage(texture(IMG_BLANK), kInstantFade);
    drawBackground();
    fader.setImage(texture(IMG_BG00), kBackgroundFadeStep);
    resetBoard();
    enterPhase(SinglePhase::PanelFadeIn, true);
    panelFadeInPhase();
}

void SingleGameScene::panelFadeInPhase() {
    playMusic(MusicTrack::Title, kPanelFadeFrames);
    drawBackground();
    drawPanel(kPanelFadeStep * timer, true);
    if (timer == kPanelFadeFrames) enterPhase(SinglePhase::NewGame, true);
}

// The board was reset before this seeding, so a game's first next piece comes
// from the generator's earlier state.
void SingleGameScene::newGamePhase() {
    const std::uint32_t ticks = platform_->tickCount();
    random_->seed(ticks);
    recorder.start(randomBeforeReset_, ticks, input_->carriedIn(), boardBeforeReset_);
    score = grade = comboPopup = gradeFlash = gainPopup = 0;
    combo = erased = fallCount = playTime = level = menuCursor = 0;
    stackHigh = false;
    mode = kNoMode;
    enterPhase(SinglePhase::ModeSelect, false);
    modeSelectPhase();
}

void SingleGameScene::modeSelectPhase() {
    playMusic(MusicTrack::Title, kPanelFadeFrames);
    drawBackground();
    drawPanel(kFullAlpha, true);
    drawHud();
    mode = modeMenu();
    if (mode == kNoMode) {
        drawModeHints();
        return;
    }
    board.setSpeed(rules.speedRow(gameMode(), 0));
    fader.setImage(texture(IMG_BG00 + 1), kBackgroundFadeStep);
    enterPhase(SinglePhase::CountDown, true);
    anim = kDigitDrop;
}

int SingleGameScene::modeMenu() {
    renderer_->setBlendMode(kTransparentBlend, false);
    const float x = static_cast<float>(boardOrigin.x + kMenuLeft);
    auto lineY = [this](int line) { return static_cast<float>(boardOrigin.y + kMenuTop + kMenuLineHeight * line); };
    for (int line = 0; line < kGameModeCount; ++line) {
        if (line == menuCursor) continue;
        const Region dim = dimModeName(line);
        renderer_->setSourceRect(dim.x, dim.y, dim.width, dim.height);
        renderer_->draw(texture(IMG_WORDS), x, lineY(line), false, kDimAlpha, kWhite, kWhite, kWhite);
    }
    drawRegion(*renderer_, texture(IMG_WORDS), litModeName(menuCursor, isFlashFrame(timer)), x, lineY(menuCursor));

    const int buttons = input_->query(0, InputQuery::Repeat);
    if (buttons & BTN_UP) --menuCursor;
    if (buttons & BTN_DOWN) ++menuCursor;
    if (menuCursor < 0) menuCursor = kGameModeCount - 1;
    if (menuCursor > kGameModeCount - 1) menuCursor = 0;
    if (buttons & (BTN_UP | BTN_DOWN)) playSound(SoundId::MenuCursor);
    if (!(buttons & BTN_A)) return kNoMode;
    playSound(SoundId::MenuConfirm);
    return menuCursor;
}

void SingleGameScene::countDownPhase() {
    drawBackground();
    drawPanel(kFullAlpha, true);
    drawHud();
    drawRegion(*renderer_, texture(IMG_WORDS), startWord(timer), static_cast<float>(boardOrigin.x + kWordLeft),
               static_cast<float>(boardOrigin.y + kWordTop));
    if (timer < kStartSignFrame)
        drawCountDownDigit();
    else
        drawStartSign();
    playCountDownSounds();
    playGameMusic(kDigitFrames);
    // The board is not stepped yet; play keeps this frame counter running.
    if (timer == kCountDownFrames) enterPhase(SinglePhase::Play, false);
}

// 3, 2 and 1 each drop into place, the gap shrinking by a fifth every frame.
void SingleGameScene::drawCountDownDigit() {
    if (timer % kDigitFrames == 0) anim = kDigitDrop;
    anim = anim / kEasing;
    drawTextCells(boardOrigin.x + kDigitLeft, boardOrigin.y + kDigitBaseline - static_cast<int>(anim), renderer_,
                  texture(IMG_FONT_BIG), kGlyphCell, kGlyphCell, kDigitSpacing, "%d", 3 - timer / kDigitFrames);
}

// The start sign rises with growing speed.
void SingleGameScene::drawStartSign() {
    if (timer == kStartSignFrame) anim = kSignRise;
    anim = anim * kEasing;
    const float y = static_cast<float>(boardOrigin.y + kDigitBaseline) - anim;
    drawRegion(*renderer_, texture(IMG_WORDS), startSign(isFlashFrame(timer)),
               static_cast<float>(boardOrigin.x + kSignLeft), y);
}

// A top-out still counts and draws its frame; level 1000 is found by the lock
// accounting, which ends the game the same way.
void SingleGameScene::playPhase() {
    drawBackground();
    const bool toppedOut = board.step(input_->controls(0), *random_);
    playBoardSounds(board, *platform_);
    if (toppedOut) {
        playSound(SoundId::TopOut);
        playSound(SoundId::Curtain);
        anim = kTopOutCurtainFrames;
        enterPhase(SinglePhase::CurtainRise, false);
    }
    drawCells();
    if (playTime < kMaxTimeFrames) playTime += 1;
    accountLock();
    if (singlePhase() == SinglePhase::Play) playGameMusic(kDigitFrames);
    drawHud();
}

}  // namespace morvane
