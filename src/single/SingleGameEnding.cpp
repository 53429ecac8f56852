// The single-player scene's phases after play: the curtain rises over the
// frozen well, the result shows (with congratulations at level 1000), a
// ranking score takes a name and is stored, the continue count runs, and the
// scene fades out to the ranking screen.
#include <array>

#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "single/SingleGameScene.h"
#include "single/SingleLook.h"

namespace morvane {

using namespace single;

namespace {

constexpr int kCurtainTop = 40;          // pixels from the origin: the curtain's top when it covers the well
constexpr int kCurtainFull = 176;        // pixels
constexpr int kCurtainRisen = 168;       // pixels of curtain over the well once it has risen
constexpr int kCurtainPitch = 2;         // pixels per frame
constexpr int kPromptCurtainBase = 216;  // pixels from the origin
constexpr int kPromptCurtainTrim = 8;    // pixels
constexpr float kTopOutResultFrames = 120;
constexpr float kClearResultFrames = 360;
constexpr float kNameBandStart = 72;       // name band grows from 96 - 72 = 24 pixels
constexpr float kClearNameBandStart = 40;  // from 56 pixels after level 1000
constexpr float kBandEasing = 1.25f;
constexpr float kBandSettled = 0.25f;

constexpr int kBandTop = 80;  // pixels
constexpr int kBandAlpha = 64;
constexpr int kGameOverBand = 24;        // pixels
constexpr int kCongratulationBand = 56;  // pixels
constexpr int kNameBand = 96;            // pixels

constexpr int kContinueFrames = 999;
constexpr int kContinueDigitFrames = 100;
constexpr int kContinueSpeedUp = 8;  // extra frames counted while B is held
constexpr int kExitFadeFrames = 32;
constexpr int kExitFadeStep = 8;   // alpha per frame
constexpr int kWholeImage = 5000;  // texels: past every image's edge

constexpr int kCurtainMusicFadeFrames = 120;  // the music dies away as the curtain rises
constexpr int kResultMusicFadeFrames = 60;

constexpr Region curtain(int height) { return {96, 0, 96, height}; }

// The second congratulation line, by mode.
constexpr std::array<const char*, kGameModeCount> kModeCongratulations = {
    "Please challenge a normal mode next time!",
    "Please challenge a master mode next time!",
    "          You are a super player!",
    "        You are a perfect player!!!",
};

constexpr std::array<const char*, kPlaces> kRankOrdinals = {"1st", "2nd", "3rd", "4th", "5th",
                                                            "6th", "7th", "8th", "9th", "10th"};
constexpr std::array<const char*, kTopGrade + 1> kGradeNames = {"F", "E", "D", "C", "B", "A", "S", "SS"};

}  // namespace

void SingleGameScene::drawCurtain(float y, int height) {
    if (height <= 0) return;
    drawRegion(*renderer_, texture(IMG_FRAME), curtain(height), static_cast<float>(boardOrigin.x), y);
}

void SingleGameScene::drawBand(int height) {
    drawRegion(*renderer_, texture(IMG_BLANK), {0, 0, 320, height}, 0, kBandTop, kBandAlpha);
}

// The board is frozen; the curtain's lower edge stays put while its top edge
// climbs two pixels per frame.
void SingleGameScene::curtainRisePhase() {
    playMusic(MusicTrack::None, kCurtainMusicFadeFrames);
    board.tickFrame();
    drawBackground();
    drawCells();
    drawHud();
    anim -= 1;
    drawCurtain(static_cast<float>(boardOrigin.y + kCurtainTop) + kCurtainPitch * anim,
                kCurtainRisen - static_cast<int>(kCurtainPitch * anim));
    drawPanel(kFullAlpha, false);
    if (anim > 0) return;
    enterPhase(SinglePhase::Result, false);
    anim = level == kFinalLevel ? kClearResultFrames : kTopOutResultFrames;
    // Level 1000 had its fanfare when the section was reached.
    if (level != kFinalLevel) playSound(SoundId::GameOver);
}

void SingleGameScene::resultPhase() {
    playMusic(MusicTrack::Result, kResultMusicFadeFrames);
    drawBackground();
    drawCells();
    drawHud();
    drawCurtain(static_cast<float>(boardOrigin.y + kCurtainTop), kCurtainFull);
    drawPanel(kFullAlpha, false);
    drawResultTexts(texture(isFlashFrame(static_cast<int>(anim)) ? IMG_WHITEFONT : IMG_FONT));
    anim -= 1;
    if (anim > 0) return;
    if (scores.findRank(score, gameMode()) == -1) {
        enterPhase(SinglePhase::ContinuePrompt, true);
        return;
    }
    enterPhase(SinglePhase::NameEntry, false);
    playSound(SoundId::NewRecord);
    name = {' ', ' ', ' ', '\0'};
    nameCursor = 0;
    wheelChar = kWheelStart;
    anim = level == kFinalLevel ? kClearNameBandStart : kNameBandStart;
}

void SingleGameScene::drawResultTexts(int font) {
    if (level != kFinalLevel) {
        drawBand(kGameOverBand);
        drawText(128, 88, renderer_, font, "GAME OVER");
        return;
    }
    drawBand(kCongratulationBand);
    drawText(32, 88, renderer_, font, "              Congratulations!!");
    drawText(32, 104, renderer_, font, "%s", kModeCongratulations[mode]);
    drawText(32, 120, renderer_, font, "        Thank you for your playing.");
}

// The well's cells are hidden behind the curtain; the band grows from the
// result's height to the full name panel.
void SingleGameScene::nameEntryPhase() {
    playMusic(MusicTrack::Result, kResultMusicFadeFrames);
    drawBackground();
    drawHud();
    drawPanel(kFullAlpha, true);
    drawCurtain(static_cast<float>(boardOrigin.y + kCurtainTop), kCurtainFull);
    drawPanel(kFullAlpha, false);
    drawBand(kNameBand - static_cast<int>(anim));
    drawNameEntryTexts();
    drawNameEntryHint();
    if (nameEntry()) {
        noteNewRecord(scores.findRank(score, gameMode()));
        saveRecordWithReplay();
        enterPhase(SinglePhase::ContinuePrompt, true);
    }
    anim = anim > kBandSettled ? anim / kBandEasing : 0;
}

void SingleGameScene::drawNameEntryTexts() {
    const int font = flashFont();
    drawText(90, 88, renderer_, font, "Please input your name.");
    char time[16];
    drawText(80, 100, renderer_, font, "%s [%s]%d %d %s", kRankOrdinals[scores.findRank(score, gameMode())],
             kGradeNames[grade], score, level, formatTime(playTime, time));
}

// The curtain slides down out of the well; B hurries the count, and A still
// continues in the frame the count runs out.
void SingleGameScene::continuePromptPhase() {
    playMusic(MusicTrack::Result, kResultMusicFadeFrames);
    drawBackground();
    drawHud();
    drawPanel(kFullAlpha, true);
    drawCurtain(static_cast<float>(boardOrigin.y + kPromptCurtainBase) - anim,
                static_cast<int>(anim) - kPromptCurtainTrim);
    anim = static_cast<float>(kCurtainFull - kCurtainPitch * timer);
    drawPanel(kFullAlpha, false);
    drawText(132, 116, renderer_, texture(IMG_FONT), "CONTINUE?");
    const int digit = 9 - timer / kContinueDigitFrames;
    drawTextCells(152, 128, renderer_, texture(IMG_FONT_BIG), kGlyphCell, kGlyphCell, 0, "%d", digit);
    playContinueTick(digit);
    drawContinueHint();
    if (input_->query(0, InputQuery::Held) & BTN_B) timer += kContinueSpeedUp;
    if (timer >= kContinueFrames) enterPhase(SinglePhase::ExitFade, true);
    if (input_->query(0, InputQuery::Pressed) & BTN_A) {
        playSound(SoundId::MenuConfirm);
        resetBoard();
        fader.setImage(texture(IMG_BG00), kBackgroundFadeStep);
        enterPhase(SinglePhase::NewGame, true);
    }
}

void SingleGameScene::exitFadePhase() {
    playMusic(MusicTrack::None, kExitFadeFrames);
    const int alpha = kFullAlpha - kExitFadeStep * timer;
    drawBackground();
    drawRegion(*renderer_, texture(IMG_BLANK), {0, 0, kWholeImage, kWholeImage}, 0, 0, alpha);
    drawPanel(alpha, true);
    if (timer == kExitFadeFrames) request(SceneId::Ranking);
}

}  // namespace morvane
