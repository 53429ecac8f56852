// Where the game finds its own files and keeps the player's. A run folder (a
// build's, or one named with --data) holds both, as the game has always been
// played from; an installed game reads its files from the installed data
// folder and keeps the player's settings and records in the player's own
// folders, after the XDG base directory rules.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace morvane {

struct GameFolders {
    std::string gameFiles;   // image/, sound/, music/, Data/*.dat: only ever read
    std::string records;     // score tables, replays and score.lock
    std::string settings;    // the path of setting.ini
    bool installed = false;  // the player's files live apart from the game's
};

// What the search starts from; empty strings are clues not given.
struct FolderClues {
    std::string dataOption;     // --data DIR
    std::string workingFolder;  // where the program was started
    std::string programFolder;  // where the program file is
    std::string installedData;  // the installed data folder, relative to programFolder or absolute
    std::string xdgDataHome;
    std::string xdgConfigHome;
    std::string home;
};

struct FolderSearch {
    std::optional<GameFolders> folders;
    std::vector<std::string> lookedIn;  // every folder tried, for the message when none holds the game
};

// The clues of this process: its working folder, the folder of its program
// file, the environment, and the installed data folder as the build placed it
// relative to the program.
FolderClues cluesOfThisProcess(const std::string& dataOption, const std::string& installedData);

// A run folder named with --data wins, then the working folder and a run
// folder beside the program, then the installed data.
FolderSearch findGameFolders(const FolderClues& clues);

// Finds the folders, makes the game files' folder the working folder (every
// game file is opened relative to it) and prepares the player's folders. On
// failure, says why in `problem`, naming the folders it looked in.
std::optional<GameFolders> settleGameFolders(const FolderClues& clues, std::string& problem);

// Makes the player's folders of an installed game, gives them the shipped
// score tables and settings that they do not have yet (never over the
// player's) and the installed rule tables. Returns a message for the player
// when that fails.
std::optional<std::string> preparePlayerFolders(const GameFolders& folders);

}  // namespace morvane
