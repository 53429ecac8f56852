// Command line of morvane-sim.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace morvane {

struct SimOptions {
    int frames = 0;
    std::string keysFile;
    int pads = 0;
    std::uint32_t ticks = 0;           // milliseconds reported at frame 1
    std::map<int, std::string> shots;  // frame -> BMP path
    bool trace = false;
    bool sounds = false;     // print each frame's sound and music requests
    std::string bot;         // MODE[:STRENGTH]: a computer player plays a single-player game
    std::string replayFile;  // play this replay instead of the game
    bool verify = false;     // compare the replay's result with its header
    bool help = false;       // print the usage and run nothing
    std::string dataFolder;  // a run folder to play from instead of the one found
    // Online: one seat of a match met through a server.
    std::string online;     // HOST:PORT of the server; empty: not online
    std::string room;       // the room's code, agreed beforehand
    int createSeats = 0;    // this one opens the room for so many seats; 0: it joins
    std::string impair;     // DELAY_MS:JITTER_MS:LOSS_PERCENT on what it sends
    int waitSeconds = 30;   // for the others to come to the room; a person typing the code needs longer
    bool quick = false;     // into the quick-match queue instead of a room by code
    std::string watch;      // a room's code to watch, or LIVE for the match the server picks
    std::string keyFolder;  // where the player key is kept (made there on first use); default beside setting.ini
    std::string name;       // the name the others see
    bool top = false;       // print the server's table of the best quick-match players
};

// Frames a --bot run may take when --frames is not given: an hour of play.
inline constexpr int kBotFrameLimit = 60 * 60 * 60;
inline constexpr int kUntilReplayEnds = 2'000'000'000;  // frames

// Nothing when the arguments are wrong; `error` then says what.
std::optional<SimOptions> parseSimOptions(int argc, char** argv, std::string& error);

// The options with every file and folder they name made absolute, so that
// they keep their meaning when the runner moves into the game's folder.
SimOptions withAbsolutePaths(SimOptions options);

inline constexpr const char* kSimUsage =
    "usage: morvane-sim --frames N [--keys FILE] [--pads N] [--ticks MS] [--shot FRAME=PATH.bmp]... [--trace] "
    "[--sounds]\n"
    "       morvane-sim --replay FILE [--verify] [--frames N] [--keys FILE] [--shot FRAME=PATH.bmp]... [--trace] "
    "[--sounds]\n"
    "       morvane-sim --bot MODE[:STRENGTH] [--frames N] [--ticks MS] [--shot FRAME=PATH.bmp]...\n"
    "       morvane-sim --online HOST:PORT --room CODE [--create SEATS] --keys FILE|--bot STRENGTH --frames N\n"
    "                   [--impair DELAY_MS:JITTER_MS:LOSS_PERCENT] [--wait SECONDS]   plays one seat of an online\n"
    "                   versus match, waiting SECONDS (30) for the others to come to the room\n"
    "       morvane-sim --online HOST:PORT --quick --bot STRENGTH --frames N [--key-folder DIR] [--name NAME]\n"
    "                   plays a quick match against whoever the server pairs it with\n"
    "       morvane-sim --online HOST:PORT --watch CODE|LIVE --frames N   watches a match to frame N (a multiple\n"
    "                   of 60) and prints the checksum it saw there\n"
    "       morvane-sim --online HOST:PORT --top [--key-folder DIR]   prints the best players' table\n"
    "       each may take --data DIR: the run folder to play from (default: the working folder, a run folder\n"
    "       beside the program, or the installed game with the player's own folders)\n"
    "       MODE easy|normal|master|death, STRENGTH easy|steady|medium|sharp|hard (default hard)";

}  // namespace morvane
