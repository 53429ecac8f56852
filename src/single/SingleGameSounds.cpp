// The single game's count-down sounds, its continue tick and the in-game
// music: three intensities by section, and a tense track while the stack
// stands high (with a margin, so that one row more or less does not switch
// the music back and forth).
#include "board/BoardSounds.h"
#include "single/SingleGame.h"
#include "single/SingleTiming.h"

namespace morvane {

using namespace single;

namespace {

constexpr int kDrivingSection = 3;  // sections 3..6 drive on
constexpr int kUrgentSection = 7;   // sections 7..9 are urgent
constexpr int kDangerHeight = 15;   // rows: the tense music starts here
constexpr int kSafeHeight = 12;     // rows: and stops again here

}  // namespace

// The count-down's first frame shows 3; 2 and 1 follow every 30 frames.
void SingleGame::playCountDownSounds(FrameCues& cues) const {
    if (timer == kStartSignFrame)
        cues.sound(SoundId::CountGo);
    else if (timer < kStartSignFrame && (timer == 1 || timer % kDigitFrames == 0))
        cues.sound(SoundId::CountDigit, 3 - timer / kDigitFrames);
}

void SingleGame::playGameMusic(int fadeFrames, FrameCues& cues) {
    const int height = stackHeight(board);
    if (height >= kDangerHeight) stackHigh = true;
    if (height <= kSafeHeight) stackHigh = false;
    const int section = level / kSectionLevels;
    MusicTrack track = MusicTrack::GameCalm;
    if (section >= kDrivingSection) track = MusicTrack::GameDriving;
    if (section >= kUrgentSection) track = MusicTrack::GameUrgent;
    if (stackHigh) track = MusicTrack::GameDanger;
    cues.music(track, fadeFrames);
}

// The first frame of the prompt and every change of its digit.
void SingleGame::playContinueTick(int digit, FrameCues& cues) {
    if (timer == 1 || digit != continueDigit) cues.sound(SoundId::ContinueTick);
    continueDigit = digit;
}

}  // namespace morvane
