// Shared pieces of the replay tests: a data folder holding copies of the
// shipped rule files and score tables, and a small recorded game to encode.
#pragma once

#include <filesystem>
#include <string>

#include "replay/Replay.h"
#include "support/TempDir.h"

namespace morvane::test {

// A temporary data folder with the shipped rule files and score tables.
class DataFolder {
public:
    DataFolder() {
        for (const auto& file : std::filesystem::directory_iterator(MORVANE_SOURCE_DIR "/data"))
            if (file.path().extension() == ".dat")
                std::filesystem::copy_file(file.path(), dir.path() / file.path().filename());
    }
    std::string path() const { return dir.path().string(); }
    std::string file(const std::string& name) const { return dir.file(name); }

    TempDir dir;
};

// A master game with a joystick playing for player 2 beside the keyboard:
// long holds, taps and a pad's own bits.
inline Replay sampleReplay() {
    Replay replay;
    replay.kind = ReplayKind::Master;
    replay.gameVersion = 1;
    replay.randomBefore = 0xDEADBEEF;
    replay.seedTicks = 123456;
    replay.rulesHash = 0x0123456789ABCDEFull;
    replay.date = 1'790'000'000;
    replay.outcome = {48200, 512, 31337, {}};
    replay.carry.frameCount = 77;
    replay.carry.sources[kKeyboardSource] = {16, {16, 16, 16, 0}, 0, true};
    replay.carry.sources[2] = {4, {4, 4}, 2, true};
    replay.board.randomizer[5].count = 4;
    replay.board.gravityTimer = 12;
    for (int frame = 0; frame < 3000; ++frame) {
        RawButtons raw{};
        raw[kKeyboardSource] = static_cast<std::uint8_t>((frame / 40) % 3 == 0 ? 2 : (frame % 7 == 0 ? 16 : 0));
        raw[2] = static_cast<std::uint8_t>(frame / 500 % 2 == 0 ? 8 : 0);
        replay.frames.push_back(raw);
    }
    return replay;
}

}  // namespace morvane::test
