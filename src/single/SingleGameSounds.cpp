// The single-player game's count-down sounds, its continue tick and the
// in-game music: three intensities by section, and a tense track while the
// stack stands high (with a margin, so that one row more or less does not
// switch the music back and forth).
#include "single/SingleGameScene.h"
#include "view/BoardSounds.h"

namespace morvane {

namespace {

constexpr int kDigitFrames = 30;  // count-down frames per digit
constexpr int kGoFrame = 90;      // the start sign's first frame
constexpr int kSectionLevels = 100;
constexpr int kDrivingSection = 3;  // sections 3..6 drive on
constexpr int kUrgentSection = 7;   // sections 7..9 are urgent
constexpr int kDangerHeight = 15;   // rows: the tense music starts here
constexpr int kSafeHeight = 12;     // rows: and stops again here

}  // namespace

// The count-down's first frame shows 3; 2 and 1 follow every 30 frames.
void SingleGameScene::playCountDownSounds() {
    if (timer == kGoFrame)
        playSound(SoundId::CountGo);
    else if (timer < kGoFrame && (timer == 1 || timer % kDigitFrames == 0))
        playSound(SoundId::CountDigit, 3 - timer / kDigitFrames);
}

void SingleGameScene::playGameMusic(int fadeFrames) {
    const int height = stackHeight(board);
    if (height >= kDangerHeight) stackHigh = true;
    if (height <= kSafeHeight) stackHigh = false;
    const int section = level / kSectionLevels;
    MusicTrack track = MusicTrack::GameCalm;
    if (section >= kDrivingSection) track = MusicTrack::GameDriving;
    if (section >= kUrgentSection) track = MusicTrack::GameUrgent;
    if (stackHigh) track = MusicTrack::GameDanger;
    playMusic(track, fadeFrames);
}

// The first frame of the prompt and every change of its digit.
void SingleGameScene::playContinueTick(int digit) {
    if (timer == 1 || digit != continueDigit) playSound(SoundId::ContinueTick);
    continueDigit = digit;
}

}  // namespace morvane
