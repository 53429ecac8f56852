// Sound cues as files and trace names, and the headless platform's record of
// what the game asked for.
#include <gtest/gtest.h>

#include "platform/HeadlessPlatform.h"

namespace morvane {
namespace {

// Out-of-range variants take the nearest end of the id's range: Clear 9 gives clear4, Combo 40
// gives combo9, PieceEnter -1 gives enter0. Lock has one file for every variant.
TEST(SoundCue, VariantsNameTheirOwnFileAndOutOfRangeVariantsTheNearest) {
    struct Case {
        SoundCue cue;
        const char* path;
    };
    const Case cases[] = {
        {{SoundId::Lock, 0}, "sound/lock.wav"},          {{SoundId::Lock, 3}, "sound/lock.wav"},
        {{SoundId::Clear, 4}, "sound/clear4.wav"},       {{SoundId::Clear, 9}, "sound/clear4.wav"},
        {{SoundId::Combo, 2}, "sound/combo2.wav"},       {{SoundId::Combo, 40}, "sound/combo9.wav"},
        {{SoundId::PieceEnter, -1}, "sound/enter0.wav"}, {{SoundId::CountDigit, 3}, "sound/count3.wav"},
    };
    for (const Case& c : cases) EXPECT_EQ(soundFilePath(c.cue), c.path);
    EXPECT_EQ(musicFilePath(MusicTrack::GameDanger), "music/game_danger.ogg");
    // No track names no file.
    EXPECT_EQ(musicFilePath(MusicTrack::None), "");
}

// Sounds are stamped with the current frame, which starts at 1 and goes up by one at each present.
TEST(HeadlessPlatform, RecordsSoundsWithTheirFrameAndOnlyChangesOfTheMusic) {
    HeadlessPlatform platform;
    // A zeroed frame of full size.
    const std::vector<std::uint32_t> frame(kFrameWidth * kFrameHeight);
    platform.playSound({SoundId::Lock});
    platform.playMusic(MusicTrack::Title, 64);
    platform.present(frame.data(), FrameChanges{});  // a frame with nothing new still counts
    // Same track as playing: only the track counts, so a new fade length does not make this a
    // change.
    platform.playMusic(MusicTrack::Title, 32);
    platform.playSound({SoundId::Clear, 2});
    platform.playMusic(MusicTrack::None, 32);
    // Lock came before the present (frame 1) and Clear after it (frame 2).
    ASSERT_EQ(platform.sounds().size(), 2u);
    EXPECT_EQ(platform.sounds()[0].frame, 1);
    EXPECT_EQ(platform.sounds()[1].frame, 2);
    EXPECT_EQ(platform.sounds()[1].cue, (SoundCue{SoundId::Clear, 2}));
    ASSERT_EQ(platform.musicChanges().size(), 2u) << "asking again for the playing track changes nothing";
    // The change keeps the fade given when it was recorded.
    EXPECT_EQ(platform.musicChanges()[0].fadeFrames, 64);
    EXPECT_EQ(platform.musicChanges()[1].track, MusicTrack::None);
    EXPECT_EQ(platform.music(), MusicTrack::None);
}

}  // namespace
}  // namespace morvane
