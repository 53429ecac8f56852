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
// long holds, taps, commands, a pause, a pad plugged in late and pads' own bits.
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
    replay.carry.keyHistory[0] = {16, 16, 16, 0};
    replay.carry.keyHistory[1] = {CMD_PAUSE, CMD_PAUSE};
    replay.carry.pads[1] = {4, {4, 4}, 2, true};
    replay.board.randomizer[5].count = 4;
    replay.board.gravityTimer = 12;
    for (int frame = 0; frame < 3000; ++frame) {
        ReplayFrame recorded;
        RawButtons& raw = recorded.input;
        raw.keysHeld[0] = static_cast<std::uint16_t>((frame / 40) % 3 == 0 ? 2 : (frame % 7 == 0 ? 16 : 0));
        raw.keysDown[0] = static_cast<std::uint16_t>(frame % 11 == 0 ? 16 : 0);
        raw.keysHeld[1] = static_cast<std::uint16_t>(frame / 90 % 2 == 0 ? CMD_PAUSE | BTN_LEFT : 0);
        raw.padsPresent = frame < 2500 ? 2 : 3;  // pad 0 plugged in late
        raw.padHeld[1] = static_cast<std::uint16_t>(frame / 500 % 2 == 0 ? 8 : 0);
        raw.padHeld[0] = static_cast<std::uint16_t>(frame >= 2600 ? CMD_PAUSE : 0);
        recorded.sceneHeld = frame >= 1200 && frame < 1260;
        replay.frames.push_back(recorded);
    }
    return replay;
}

// A three-seat match played online: seats that hold and tap on their own
// rhythms, the third taken over by a computer part of the way through.
inline Replay sampleOnlineReplay() {
    Replay replay;
    replay.kind = ReplayKind::Versus;
    replay.gameVersion = 1;
    replay.seedTicks = 0x5EED1234;
    replay.rulesHash = 0x0123456789ABCDEFull;
    replay.date = 1'790'000'000;
    replay.outcome = {0, 0, 2400, {1, 3, 0, 0}};
    SeatStreams streams;
    streams.seats = 3;
    streams.computerTurns[2] = {{1800, std::nullopt}};
    for (int frame = 0; frame < 2400; ++frame) {
        std::array<WireInput, kMaxPlayers> inputs{};
        inputs[0] = {static_cast<std::uint8_t>(frame / 30 % 3 == 0 ? BTN_LEFT : 0), 0};
        inputs[1] = {static_cast<std::uint8_t>(frame % 7 == 0 ? BTN_A : BTN_DOWN),
                     static_cast<std::uint8_t>(frame % 7 == 0 ? BTN_A : 0)};
        if (frame < 1800) inputs[2] = {static_cast<std::uint8_t>(frame / 200 % 2 == 0 ? 0xFF : 0), 0};
        streams.frames.push_back(inputs);
    }
    replay.online = std::move(streams);
    return replay;
}

}  // namespace morvane::test
