// A sound file's bytes, read-only and shared by whoever plays them: mapped
// from the file, so that only the pages of sounds actually played take
// memory, and the system keeps the rest in its cache instead of the game
// keeping a second copy. The whole file is read ahead as it is mapped, so
// the audio thread that plays it meets the cache, not the disk.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace morvane {

class FileBytes {
public:
    // Null for a file that cannot be opened or mapped, with the reason.
    static std::shared_ptr<const FileBytes> map(const std::string& path, std::string& error);
    // A copy read from the file, to look into without touching a mapping's
    // pages (a page touched stays in memory for as long as it is mapped).
    static std::shared_ptr<const FileBytes> read(const std::string& path, std::string& error);
    // Bytes made in memory (a test's), kept by the object.
    static std::shared_ptr<const FileBytes> hold(std::vector<unsigned char> bytes);

    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    const unsigned char* data() const { return view_.data(); }
    std::size_t size() const { return view_.size(); }
    std::span<const unsigned char> bytes() const { return view_; }

private:
    FileBytes() = default;

    std::span<const unsigned char> view_;
    void* mapping_ = nullptr;  // munmap'd on the way out
    std::vector<unsigned char> held_;
};

}  // namespace morvane
