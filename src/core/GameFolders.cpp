/*
 * Finds the folder holding the game's files, decides where the player's records and settings live,
 * and gets those folders ready. A folder named by the data option is the only one tried. Otherwise
 * the working folder is tried, then the program folder's "run", then an installed data folder with
 * records and settings under the XDG homes. Each folder tried is added to lookedIn for the failure
 * message. settleGameFolders runs the search, moves the process into the game files, then has
 * preparePlayerFolders create and fill the player's folders, which happens only for an installed
 * layout.
 */
#include "core/GameFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/TextFile.h"

namespace morvane {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "morvane";
constexpr const char* kMarkerFile = "Data/rotation.dat";  // a folder with the rule tables holds the game
constexpr const char* kScoreSuffix = "score.dat";
// The byte limit passed to readTextFile for each file copied.
constexpr std::size_t kMaxShippedBytes = 64 * 1024;

// An empty folder is refused before any filesystem query, and an error from the query counts as
// not holding the game.
bool holdsGame(const std::string& folder) {
    std::error_code error;
    return !folder.empty() && fs::is_regular_file(fs::path(folder) / kMarkerFile, error);
}

// In a run folder everything stays inside it: records in its Data, settings beside it, and
// installed false makes preparePlayerFolders do nothing.
GameFolders runFolder(const std::string& folder) { return {folder, folder + "/Data", folder + "/setting.ini", false}; }

// The XDG rules: a relative path in the variable is to be ignored.
std::string baseFolder(const std::string& variable, const std::string& home, const char* fallback) {
    // For example, a relative XDG_DATA_HOME of "data" with HOME "/home/u" gives
    // "/home/u/.local/share"; with no HOME either the result is empty, which installedFolders
    // treats as failure.
    if (!variable.empty() && fs::path(variable).is_absolute()) return variable;
    if (home.empty()) return {};
    return home + "/" + fallback;
}

std::optional<GameFolders> installedFolders(const FolderClues& clues, std::vector<std::string>& lookedIn) {
    if (clues.installedData.empty()) return std::nullopt;
    // A relative path is taken from the program's folder, not the working folder: "/usr/bin" with
    // "../share/morvane" normalizes to "/usr/share/morvane".
    const fs::path data = fs::path(clues.installedData).is_absolute()
                              ? fs::path(clues.installedData)
                              : fs::path(clues.programFolder) / clues.installedData;
    const std::string gameFiles = data.lexically_normal().string();
    // Recorded before the check so that a failure lists it.
    lookedIn.push_back(gameFiles);
    if (!holdsGame(gameFiles)) return std::nullopt;
    const std::string dataHome = baseFolder(clues.xdgDataHome, clues.home, ".local/share");
    const std::string configHome = baseFolder(clues.xdgConfigHome, clues.home, ".config");
    if (dataHome.empty() || configHome.empty()) return std::nullopt;
    return GameFolders{gameFiles, dataHome + "/" + kAppFolder, configHome + "/" + kAppFolder + "/setting.ini", true};
}

enum class Copy { IfAbsent, IfDifferent };

// Nothing is returned both on success and when the copy is skipped, including when the source does
// not exist; only a failed read or write gives a message.
std::optional<std::string> copyFile(const std::string& from, const std::string& to, Copy when) {
    std::error_code error;
    if (!fs::exists(from, error) || (when == Copy::IfAbsent && fs::exists(to, error))) return std::nullopt;
    int readError = 0;
    const std::optional<std::string> text = readTextFile(from, kMaxShippedBytes, readError);
    if (!text) return "cannot read " + from + ": " + std::make_error_code(std::errc(readError)).message();
    // A target that cannot be read compares unequal and is rewritten.
    if (when == Copy::IfDifferent && readTextFile(to, kMaxShippedBytes, readError) == text) return std::nullopt;
    if (!replaceTextFile(to, *text, "player's file")) return "cannot write " + to;
    return std::nullopt;
}

// Score tables are copied only when absent, so one the player already has is never overwritten.
bool isScoreTable(const std::string& name) { return name.ends_with(kScoreSuffix); }

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

FolderClues cluesOfThisProcess(const std::string& dataOption, const std::string& installedData) {
    std::error_code programError;
    // When the link cannot be read, programFolder is empty and the search's "run" candidate
    // becomes "/run", which it then skips.
    const fs::path program = fs::read_symlink("/proc/self/exe", programError);
    std::error_code dataError;
    const fs::path data = fs::absolute(dataOption, dataError);
    // A data option that cannot be made absolute is kept as typed.
    return {dataOption.empty() || dataError ? dataOption : data.lexically_normal().string(),
            ".",
            programError ? "" : program.parent_path().string(),
            installedData,
            environment("XDG_DATA_HOME"),
            environment("XDG_CONFIG_HOME"),
            environment("HOME")};
}

FolderSearch findGameFolders(const FolderClues& clues) {
    FolderSearch search;
    if (!clues.dataOption.empty()) {
        search.lookedIn.push_back(clues.dataOption);
        if (holdsGame(clues.dataOption)) search.folders = runFolder(clues.dataOption);
        return search;  // a folder named on purpose is never second-guessed
    }
    for (const std::string& folder : {clues.workingFolder, clues.programFolder + "/run"}) {
        if (folder.empty() || folder == "/run") continue;
        search.lookedIn.push_back(folder);
        if (holdsGame(folder)) {
            search.folders = runFolder(folder);
            return search;
        }
    }
    search.folders = installedFolders(clues, search.lookedIn);
    return search;
}

std::optional<GameFolders> settleGameFolders(const FolderClues& clues, std::string& problem) {
    const FolderSearch search = findGameFolders(clues);
    if (!search.folders) {
        problem = "the game's files (Data/rotation.dat and the rest) are in none of these folders:";
        for (const std::string& folder : search.lookedIn) problem += "\n  " + folder;
        return std::nullopt;
    }
    std::error_code error;
    // Done before the player folders are prepared, so relative paths opened afterwards resolve
    // inside the game files.
    fs::current_path(search.folders->gameFiles, error);
    if (error) {
        problem = "cannot open the folder " + search.folders->gameFiles + ": " + error.message();
        return std::nullopt;
    }
    if (auto failed = preparePlayerFolders(*search.folders)) {
        problem = *failed;
        return std::nullopt;
    }
    return search.folders;
}

std::optional<std::string> preparePlayerFolders(const GameFolders& folders) {
    if (!folders.installed) return std::nullopt;
    std::error_code error;
    // The settings path names a file, so only its parent folder is created.
    for (const fs::path& folder : {fs::path(folders.records), fs::path(folders.settings).parent_path()}) {
        fs::create_directories(folder, error);
        if (error) return "cannot make the folder " + folder.string() + ": " + error.message();
    }
    // If the folder cannot be opened, the loop runs no times and the error is reported after it.
    for (const fs::directory_entry& entry : fs::directory_iterator(folders.gameFiles + "/Data", error)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".dat") continue;
        const Copy when = isScoreTable(name) ? Copy::IfAbsent : Copy::IfDifferent;
        if (auto problem = copyFile(entry.path().string(), folders.records + "/" + name, when)) return problem;
    }
    if (error) return "cannot read the folder " + folders.gameFiles + "/Data: " + error.message();
    // The shipped settings are copied only when the player has none.
    return copyFile(folders.gameFiles + "/setting.ini", folders.settings, Copy::IfAbsent);
}

}  // namespace morvane
