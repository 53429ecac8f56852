// The volumes as read at start: defaults where nothing usable is given,
// values outside 0..10 clamped.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/SoundConfig.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

// One settings text and the two volumes it must give.
struct VolumeCase {
    // With no file written, Settings::load is handed a path that does not exist.
    const char* file;  // nullptr: no file at all
    int effects;
    int music;
};

TEST(SoundConfig, ReadsVolumesClampedToZeroToTenWithDefaultsForTheMissing) {
    // The defaults come from a default SoundOptions, so the expected values follow whatever the
    // defaults are.
    const SoundOptions defaults;
    // Traced: 11 is clamped to 10 and -4 to 0. "loud", an empty value and a number too big to read
    // keep the default rather than being clamped. "8x" is read as 8.
    const VolumeCase cases[] = {
        {nullptr, defaults.effectVolume, defaults.musicVolume},
        {"[Window]\nZoom=2\n", defaults.effectVolume, defaults.musicVolume},
        {"[Sound]\nEffectVolume=3\nMusicVolume=0\n", 3, 0},
        {"[Sound]\nEffectVolume=11\nMusicVolume=-4\n", 10, 0},
        {"[Sound]\nEffectVolume=loud\nMusicVolume=\n", defaults.effectVolume, defaults.musicVolume},
        {"[Sound]\nMusicVolume=99999999999999999999\n", defaults.effectVolume, defaults.musicVolume},
        {"[Sound]\nEffectVolume=8x\n", 8, defaults.musicVolume},
    };
    // A fresh folder for each case, so no file from an earlier case is read.
    for (const VolumeCase& c : cases) {
        test::TempDir dir;
        const std::string path = dir.file("setting.ini");
        // The temporary stream is flushed and closed at the end of this statement, before the file
        // is loaded.
        if (c.file != nullptr) std::ofstream(path) << c.file;
        const SoundOptions options = readSoundOptions(Settings::load(path));
        EXPECT_EQ(options.effectVolume, c.effects) << (c.file ? c.file : "no file");
        EXPECT_EQ(options.musicVolume, c.music) << (c.file ? c.file : "no file");
    }
}

// Nothing is dropped silently: a volume that is no number, or out of range,
// says what was used instead.
TEST(SoundConfig, VolumesThatAreNoNumberOrOutOfRangeAreReported) {
    // Read from text, with no file. The messages show the defaults that are kept, 7 for effects
    // and 5 for music, and the value used when a volume is clamped.
    const struct {
        const char* file;
        std::vector<std::string> problems;
    } cases[] = {
        {"[Sound]\nEffectVolume=loud!\n", {"[Sound] EffectVolume=loud!: volumes go from 0 to 10, 7 is kept"}},
        {"[Sound]\nMusicVolume=99999999999999999999\n",
         {"[Sound] MusicVolume=99999999999999999999: volumes go from 0 to 10, 5 is kept"}},
        {"[Sound]\nEffectVolume=11\nMusicVolume=-4\n",
         {"[Sound] EffectVolume=11: volumes go from 0 to 10, 10 is used",
          "[Sound] MusicVolume=-4: volumes go from 0 to 10, 0 is used"}},
        {"[Sound]\nEffectVolume=3\nMusicVolume=\n", {}},
    };
    // A setting whose value is empty gives no message, as the last case shows.
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        readSoundOptions(Settings::fromText(c.file), problems);
        EXPECT_EQ(problems, c.problems) << c.file;
    }
}

}  // namespace
}  // namespace morvane
