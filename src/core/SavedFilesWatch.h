// Notices that the game has saved into the player's folders, from the files
// alone: every safe save writes a new file and renames it over the old one,
// so a name that now stands for another file, a new name or a gone one is a
// save. The web page keeps its browser storage in step this way, and the save
// path itself never learns where the files are kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvane {

class SavedFilesWatch {
public:
    // Watches the files directly inside each folder, from how they are now.
    explicit SavedFilesWatch(std::vector<std::string> folders);

    // Whether any file was added, replaced or removed since the last look.
    bool changed();

private:
    struct FileSeen {
        std::string path;
        std::uint64_t file = 0;  // the file system's number for the file itself
        std::int64_t size = 0;
        std::int64_t modifiedNanos = 0;
        bool operator==(const FileSeen&) const = default;
    };

    std::vector<FileSeen> look() const;

    std::vector<std::string> folders_;
    std::vector<FileSeen> seen_;
};

}  // namespace morvane
