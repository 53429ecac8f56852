// Tests of the watch that tells the web page when to copy the player's files
// to the browser's storage: every kind of save is seen once, in either
// folder, and a look with nothing saved asks for no copy.
#include "core/SavedFilesWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/TextFile.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

struct Folders {
    test::TempDir records;
    test::TempDir config;
    Folders() {
        replaceTextFile(records.file("normalscore.dat"), "4200 4630 80 QUI\n", "score file");
        replaceTextFile(config.file("setting.ini"), "[Window]\n", "settings file");
    }
};

struct SaveCase {
    const char* what;
    std::function<void(const Folders&)> save;
    bool seen;
};

TEST(SavedFilesWatch, SeesEverySaveOnceAndNothingElse) {
    const SaveCase cases[] = {
        {"nothing saved", [](const Folders&) {}, false},
        // The same bytes again: only the file that replaced the old one shows it.
        {"a score table saved unchanged",
         [](const Folders& f) {
             replaceTextFile(f.records.file("normalscore.dat"), "4200 4630 80 QUI\n", "score file");
         },
         true},
        {"a new replay", [](const Folders& f) { replaceTextFile(f.records.file("n.rpl"), "replay", "replay"); }, true},
        // As on a disk that hands a freed inode to the next file: the same
        // inode and the same size, only the time tells.
        {"a save of the same size into the same inode",
         [](const Folders& f) {
             const std::string path = f.records.file("normalscore.dat");
             std::ofstream(path, std::ios::trunc) << "4300 4630 80 QUI\n";
             std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
         },
         true},
        {"a replay dropped with its record",
         [](const Folders& f) { std::filesystem::remove(f.records.file("normalscore.dat")); }, true},
        {"the settings saved in their own folder",
         [](const Folders& f) { replaceTextFile(f.config.file("setting.ini"), "[Window]\nzoom=2\n", "settings file"); },
         true},
        {"a folder made beside the files",
         [](const Folders& f) { std::filesystem::create_directory(f.records.path() / "sub"); }, false},
    };
    for (const SaveCase& c : cases) {
        const Folders folders;
        SavedFilesWatch watch({folders.records.path().string(), folders.config.path().string()});
        c.save(folders);
        EXPECT_EQ(watch.changed(), c.seen) << c.what;
        EXPECT_FALSE(watch.changed()) << c.what << ", looked at again";
    }
}

TEST(SavedFilesWatch, AFolderNotThereYetIsWatchedFromWhenItAppears) {
    const test::TempDir root;
    const std::string later = (root.path() / "later").string();
    SavedFilesWatch watch({later});
    EXPECT_FALSE(watch.changed());
    std::filesystem::create_directory(later);
    replaceTextFile(later + "/easyscore.dat", "1 1 1 A\n", "score file");
    EXPECT_TRUE(watch.changed());
}

}  // namespace
}  // namespace morvane
