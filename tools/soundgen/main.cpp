// soundgen: synthesizes every sound effect (sound/*.wav) and every music loop
// (music/*.ogg) of the game into the given run folder. The same build makes
// the same bytes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Effects.h"
#include "Music.h"
#include "SoundFiles.h"

namespace {

using morvane::SoundCue;
using morvane::SoundId;

// Writes every variant of every sound id, from first to last inclusive. A file that fails is
// reported and skipped, so the rest are still written and the result is false.
bool writeEffects(const std::string& folder) {
    bool ok = true;
    for (int id = 0; id < morvane::kSoundIdCount; ++id) {
        const morvane::VariantRange range = morvane::soundVariants(static_cast<SoundId>(id));
        for (int variant = range.first; variant <= range.last; ++variant) {
            const SoundCue cue{static_cast<SoundId>(id), variant};
            const std::string path = folder + "/" + morvane::soundFilePath(cue);
            if (soundgen::writeWav(path, soundgen::makeEffect(cue))) continue;
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}

bool writeMusic(const std::string& folder) {
    bool ok = true;
    // Starts at 1, so track value 0 is never synthesized.
    for (int track = 1; track < morvane::kMusicTrackCount; ++track) {
        const std::string path = folder + "/" + morvane::musicFilePath(static_cast<morvane::MusicTrack>(track));
        if (soundgen::writeOgg(path, soundgen::makeMusic(static_cast<morvane::MusicTrack>(track)))) continue;
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
        ok = false;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen RUN_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    // The error_code overloads keep a failure here from throwing. A folder that cannot be used
    // then shows up as failed writes.
    std::filesystem::create_directories(folder + "/sound", error);
    std::filesystem::create_directories(folder + "/music", error);
    const bool effects = writeEffects(folder);
    const bool music = writeMusic(folder);
    // Exit codes: 2 for bad usage, 1 if any file failed, 0 when all were written.
    return effects && music ? 0 : 1;
}
