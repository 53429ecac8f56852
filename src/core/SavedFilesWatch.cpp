#include "core/SavedFilesWatch.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace morvane {

SavedFilesWatch::SavedFilesWatch(std::vector<std::string> folders) : folders_(std::move(folders)), seen_(look()) {}

bool SavedFilesWatch::changed() {
    std::vector<FileSeen> now = look();
    if (now == seen_) return false;
    seen_ = std::move(now);
    return true;
}

// The file's number alone would do where numbers are never reused (the web
// page's memory file system); size and time cover a disk that reuses them.
std::vector<SavedFilesWatch::FileSeen> SavedFilesWatch::look() const {
    std::vector<FileSeen> files;
    for (const std::string& folder : folders_) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            struct stat status {};
            if (::stat(entry.path().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
            files.push_back(
                {entry.path().string(), static_cast<std::uint64_t>(status.st_ino),
                 static_cast<std::int64_t>(status.st_size),
                 static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec});
        }
    }
    std::sort(files.begin(), files.end(), [](const FileSeen& a, const FileSeen& b) { return a.path < b.path; });
    return files;
}

}  // namespace morvane
