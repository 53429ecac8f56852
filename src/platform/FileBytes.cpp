/*
 * Makes read-only byte blocks in three ways. map opens a regular file and maps it with mmap. read
 * copies the whole file into a vector. hold takes a vector already in memory. Each way points
 * view_ at the storage it owns, and the destructor unmaps only what map mapped.
 */
#include "platform/FileBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace morvane {

std::shared_ptr<const FileBytes> FileBytes::map(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    std::shared_ptr<FileBytes> file(new FileBytes);
    // A directory or device is refused even though open succeeded. A regular file of size 0 skips
    // mmap, which refuses a length of 0, and comes back with an empty view and a null mapping_.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = "not a file";
    } else if (status.st_size > 0) {
        const auto size = static_cast<std::size_t>(status.st_size);
        void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapping == MAP_FAILED) {
            error = std::strerror(errno);
        } else {
            ::madvise(mapping, size, MADV_WILLNEED);  // a hint: nothing to do if it is not taken
            file->mapping_ = mapping;
            file->view_ = {static_cast<const unsigned char*>(mapping), size};
        }
    }
    ::close(fd);  // the mapping stays
    if (!error.empty()) return nullptr;
    return file;
}

std::shared_ptr<const FileBytes> FileBytes::read(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // Opening with ios::ate puts the position at the end, so tellg gives the size; a failed open
    // gives -1 and is refused.
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (size < 0) {
        error = "cannot be read";
        return nullptr;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (!file.seekg(0) || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = "cannot be read";
        return nullptr;
    }
    return hold(std::move(bytes));
}

std::shared_ptr<const FileBytes> FileBytes::hold(std::vector<unsigned char> bytes) {
    std::shared_ptr<FileBytes> file(new FileBytes);
    file->held_ = std::move(bytes);
    // view_ points into held_'s heap buffer, which stays where it is because held_ is never
    // resized afterwards.
    file->view_ = file->held_;
    return file;
}

FileBytes::~FileBytes() {
    // Only map sets mapping_, and view_.size() is the length it mapped; read and hold leave it
    // null, and their vector frees itself.
    if (mapping_ != nullptr) ::munmap(mapping_, view_.size());
}

}  // namespace morvane
