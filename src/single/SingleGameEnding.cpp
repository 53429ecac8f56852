// The single game's phases after play: the curtain rises over the frozen
// well, the result shows (with congratulations at level 1000), a ranking
// score takes a name (the scene stores it), the continue count runs, and the
// game fades out.
#include "single/SingleGame.h"
#include "single/SingleTiming.h"

namespace morvane {

using namespace single;

namespace {

constexpr float kTopOutResultFrames = 120;
constexpr float kClearResultFrames = 360;
constexpr float kNameBandStart = 72;       // name band grows from 96 - 72 = 24 pixels
constexpr float kClearNameBandStart = 40;  // from 56 pixels after level 1000
constexpr float kBandEasing = 1.25f;
constexpr float kBandSettled = 0.25f;

constexpr int kContinueFrames = 999;
constexpr int kContinueSpeedUp = 8;  // extra frames counted while B is held

constexpr int kCurtainMusicFadeFrames = 120;  // the music dies away as the curtain rises
constexpr int kResultMusicFadeFrames = 60;

}  // namespace

// The board is frozen; the curtain climbs two pixels per frame.
void SingleGame::curtainRisePhase(FrameCues& cues) {
    cues.music(MusicTrack::None, kCurtainMusicFadeFrames);
    board.tickFrame();
    showBackground();
    board.showCells();
    showHud();
    anim -= 1;
    shown.anim = anim;
    if (anim > 0) return;
    enterPhase(SinglePhase::Result, false);
    anim = level == kFinalLevel ? kClearResultFrames : kTopOutResultFrames;
    // Level 1000 had its fanfare when the section was reached.
    if (level != kFinalLevel) cues.sound(SoundId::GameOver);
}

void SingleGame::resultPhase(FrameCues& cues) {
    cues.music(MusicTrack::Result, kResultMusicFadeFrames);
    showBackground();
    board.showCells();
    showHud();
    shown.anim = anim;
    anim -= 1;
    if (anim > 0) return;
    if (rank() == -1) {
        enterPhase(SinglePhase::ContinuePrompt, true);
        return;
    }
    enterPhase(SinglePhase::NameEntry, false);
    cues.sound(SoundId::NewRecord);
    name = kBlankName;
    nameCursor = 0;
    wheelChar = kWheelStart;
    anim = level == kFinalLevel ? kClearNameBandStart : kNameBandStart;
}

// The band grows from the result's height to the full name panel.
void SingleGame::nameEntryPhase(const FrameInput& input, FrameCues& cues) {
    cues.music(MusicTrack::Result, kResultMusicFadeFrames);
    showBackground();
    showHud();
    shown.anim = anim;
    shown.rank = rank();
    if (takeName(input, cues)) {
        report.nameEntered = true;
        enterPhase(SinglePhase::ContinuePrompt, true);
    }
    anim = anim > kBandSettled ? anim / kBandEasing : 0;
}

// The curtain slides down out of the well; B hurries the count, and A still
// continues in the frame the count runs out.
void SingleGame::continuePromptPhase(const PlayerInput& player, FrameCues& cues) {
    cues.music(MusicTrack::Result, kResultMusicFadeFrames);
    showBackground();
    showHud();
    shown.anim = anim;
    anim = static_cast<float>(kCurtainFull - kCurtainPitch * timer);
    playContinueTick(9 - timer / kContinueDigitFrames, cues);
    if (player.held & BTN_B) timer += kContinueSpeedUp;
    if (timer >= kContinueFrames) enterPhase(SinglePhase::ExitFade, true);
    if (player.pressed & BTN_A) {
        cues.sound(SoundId::MenuConfirm);
        boardResetDue = true;
        fader.setBackground(0, kBackgroundFadeStep);
        enterPhase(SinglePhase::NewGame, true);
    }
}

void SingleGame::exitFadePhase(FrameCues& cues) {
    cues.music(MusicTrack::None, kExitFadeFrames);
    showBackground();
    if (timer == kExitFadeFrames) report.leaves = true;
}

}  // namespace morvane
