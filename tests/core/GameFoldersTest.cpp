// Where the game looks for its files and where it keeps the player's: a build
// keeps playing from its run folder, an installed game from the installed data
// with the player's files in the player's folders, and a player's records are
// never overwritten by the shipped ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/GameFolders.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// The fixture builds folders under a temporary directory. gameFolder makes a folder count as a
// game by giving it Data/rotation.dat; a folder from folder() stays empty, and the search passes
// over it.
class GameFoldersTest : public ::testing::Test {
protected:
    // Creates the folder, including any missing parents, and returns its full path as a string.
    std::string folder(const std::string& name) {
        fs::create_directories(temp.path() / name);
        return temp.file(name);
    }
    std::string gameFolder(const std::string& name) {
        const std::string path = folder(name);
        fs::create_directories(path + "/Data");
        write(path + "/Data/rotation.dat", "rules");
        return path;
    }
    // A temporary stream opened on the path replaces whatever the file held.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string read(const std::string& path) {
        std::ifstream file(path);
        // Reads the whole file; a missing file gives an empty string.
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    test::TempDir temp;
};

TEST_F(GameFoldersTest, RunFoldersWinInTheirOrderAndKeepEverythingTogether) {
    const std::string named = gameFolder("named");
    const std::string working = gameFolder("working");
    const std::string program = folder("bin");
    gameFolder("bin/run");
    const std::string installed = gameFolder("share/games/morvane");
    // The clues are the --data folder, the working folder, the program's folder, the install path,
    // the XDG data and config homes, and the home folder. Every run folder here holds a game.
    const FolderClues all{named, working, program, installed, "/xdg/data", "/xdg/config", "/home/player"};

    struct Case {
        const char* what;
        FolderClues clues;
        std::string expected;
    };
    FolderClues noOption = all;
    // Without --data the working folder is tried next.
    noOption.dataOption.clear();
    FolderClues onlyBesideProgram = noOption;
    // The working folder becomes an empty one, so the search falls through to the run folder
    // inside the program's folder.
    onlyBesideProgram.workingFolder = folder("elsewhere");
    for (const Case& c : {Case{"--data", all, named}, Case{"working folder", noOption, working},
                          Case{"beside the program", onlyBesideProgram, program + "/run"}}) {
        const FolderSearch search = findGameFolders(c.clues);
        ASSERT_TRUE(search.folders) << c.what;
        EXPECT_FALSE(search.folders->installed) << c.what;
        EXPECT_EQ(search.folders->gameFiles, c.expected) << c.what;
        // A game played from its own folder keeps its records in that folder's Data and its
        // settings beside it.
        EXPECT_EQ(search.folders->records, c.expected + "/Data") << c.what;
        EXPECT_EQ(search.folders->settings, c.expected + "/setting.ini") << c.what;
    }
}

TEST_F(GameFoldersTest, AnInstalledGameKeepsThePlayersFilesInTheXdgFolders) {
    const std::string program = folder("usr/games");
    gameFolder("usr/share/games/morvane");
    // The install path is relative, so it is resolved against the program folder:
    // usr/games/../share/games/morvane gives usr/share/games/morvane. The working folder "root"
    // holds no game.
    const FolderClues clues{"",          folder("root"), program,  "../share/games/morvane",
                            "/xdg/data", "/xdg/config",  "/home/p"};
    const FolderSearch search = findGameFolders(clues);
    ASSERT_TRUE(search.folders);
    EXPECT_TRUE(search.folders->installed);
    EXPECT_EQ(search.folders->gameFiles, temp.file("usr/share/games/morvane"));
    // An installed game puts records under the XDG data home and settings under the XDG config
    // home, each in a morvane subfolder.
    EXPECT_EQ(search.folders->records, "/xdg/data/morvane");
    EXPECT_EQ(search.folders->settings, "/xdg/config/morvane/setting.ini");

    // Unset or relative XDG variables are ignored, as the XDG rules say.
    FolderClues homeOnly = clues;
    homeOnly.xdgDataHome = "relative/data";
    homeOnly.xdgConfigHome.clear();
    const FolderSearch fallback = findGameFolders(homeOnly);
    ASSERT_TRUE(fallback.folders);
    // With the data home relative and the config home empty, the search falls back to .local/share
    // and .config under the home folder.
    EXPECT_EQ(fallback.folders->records, "/home/p/.local/share/morvane");
    EXPECT_EQ(fallback.folders->settings, "/home/p/.config/morvane/setting.ini");
}

TEST_F(GameFoldersTest, NoGameAnywhereNamesEveryFolderTried) {
    // lookedIn keeps the order of the attempts: the working folder, the run folder beside the
    // program, and then the install path resolved against the program folder. The empty --data
    // clue adds nothing to the list.
    const FolderClues clues{"", folder("a"), folder("b"), "../share/games/morvane", "", "", "/home/p"};
    const FolderSearch search = findGameFolders(clues);
    EXPECT_FALSE(search.folders);
    EXPECT_EQ(search.lookedIn,
              (std::vector<std::string>{temp.file("a"), temp.file("b") + "/run", temp.file("share/games/morvane")}));

    // A folder named with --data is the one the player meant: nothing else is tried.
    const FolderClues named{folder("empty"), gameFolder("working"), "", "", "", "", ""};
    // The working folder holds a game, yet only the named folder appears in lookedIn.
    const FolderSearch refused = findGameFolders(named);
    EXPECT_FALSE(refused.folders);
    EXPECT_EQ(refused.lookedIn, std::vector<std::string>{temp.file("empty")});
}

TEST_F(GameFoldersTest, EachStartCopiesTheRulesAndTheShippedFilesButNeverOverAPlayersOwn) {
    const std::string game = gameFolder("game");
    write(game + "/Data/normalscore.dat", "shipped normal");
    write(game + "/Data/easyscore.dat", "shipped easy");
    write(game + "/Data/rotation.dat", "rules of today");
    write(game + "/setting.ini", "shipped settings");
    // The fields are the game files, the records folder, the settings file and the installed flag.
    const GameFolders folders{game, temp.file("player/data"), temp.file("player/config/setting.ini"), true};
    fs::create_directories(folders.records);
    write(folders.records + "/normalscore.dat", "the player's normal");
    write(folders.records + "/rotation.dat", "rules of an older version");

    // An empty optional means success. rotation.dat is copied over the player's copy on every
    // start, a score file is copied only when the player has none, and the settings are copied
    // only when none exist.
    EXPECT_EQ(preparePlayerFolders(folders), std::nullopt);
    EXPECT_EQ(read(folders.records + "/rotation.dat"), "rules of today") << "the records follow the installed rules";
    EXPECT_EQ(read(folders.records + "/normalscore.dat"), "the player's normal");
    EXPECT_EQ(read(folders.records + "/easyscore.dat"), "shipped easy");
    EXPECT_EQ(read(folders.settings), "shipped settings");
    EXPECT_FALSE(fs::exists(folders.records + "/masterscore.dat"));  // not shipped: the game's defaults apply

    write(folders.settings, "the player's settings");
    // A second start finds the player's settings and leaves them untouched.
    EXPECT_EQ(preparePlayerFolders(folders), std::nullopt);
    EXPECT_EQ(read(folders.settings), "the player's settings");
}

TEST_F(GameFoldersTest, APlayersFolderThatCannotBeMadeIsReported) {
    const std::string game = gameFolder("game");
    write(temp.file("file"), "in the way");
    // The records path runs through an existing regular file, so the folder cannot be created.
    const GameFolders folders{game, temp.file("file/data"), temp.file("config/setting.ini"), true};
    const std::optional<std::string> problem = preparePlayerFolders(folders);
    ASSERT_TRUE(problem);
    // The reported problem names the folder that could not be made.
    EXPECT_NE(problem->find(temp.file("file/data")), std::string::npos) << *problem;
}

}  // namespace
}  // namespace morvane
