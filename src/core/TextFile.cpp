// The temporary file of a replacement is locked for as long as it exists, so
// that a clean-up can tell a leftover of a killed process (nobody holds its
// lock) from a replacement in progress.
#include "core/TextFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace morvane {

namespace {

constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kWriteBits = 0222;
constexpr int kAbandoned = ECANCELED;     // the error a refused replacement reports
constexpr int kMaxLinkDepth = 40;         // links followed before giving up, as the kernel does
constexpr int kTemporaryAttempts = 3;     // a new name after another process's clean-up took one
constexpr std::size_t kReadChunk = 4096;  // bytes
constexpr std::string_view kTemplateSuffix = ".XXXXXX";

bool reportFailure(const std::string& path, const char* kind, const char* what, int error) {
    std::fprintf(stderr, "morvane: cannot write %s %s: %s: %s\n", kind, path.c_str(), what, std::strerror(error));
    return false;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path finally names: symbolic links are followed, even to a
// target that does not exist yet, so that the write lands there.
std::optional<std::string> followLinks(std::string path, int& error) {
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            error = errno;
            return std::nullopt;
        }
        target.resize(static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : folderOf(path) + "/" + target;
    }
    error = ELOOP;
    return std::nullopt;
}

int writeAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : EIO;
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

// A new temporary file beside the target, locked for as long as the returned
// descriptor stays open. The name is checked after the lock is taken: a
// clean-up may have removed the file in between, taking it for a leftover.
int createLockedTemporary(const std::string& target, std::string& tempPath) {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        tempPath = target + std::string(kTemplateSuffix);
        const int fd = mkostemp(tempPath.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat opened {
        }, named{};
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &opened) == 0 && stat(tempPath.c_str(), &named) == 0 &&
            opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
            return fd;
        close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// Without this, a power cut soon after the rename can bring the old name back.
void flushFolder(const std::string& path) {
    const int fd = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (fsync(fd) != 0 && errno != EINVAL)
        std::fprintf(stderr, "morvane: %s was replaced, but its folder could not be flushed: %s\n", path.c_str(),
                     std::strerror(errno));
    close(fd);
}

bool temporaryNameOf(std::string_view name, std::string_view base) {
    if (name.size() != base.size() + kTemplateSuffix.size() || name.substr(0, base.size()) != base ||
        name[base.size()] != '.')
        return false;
    for (const char c : name.substr(base.size() + 1))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Removes the file if no process holds its lock: its writer is gone.
void removeIfAbandoned(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
    close(fd);
}

}  // namespace

// A FIFO opened for reading would wait for a writer and a device may never
// end, so the file is opened without blocking and read only if it is regular.
std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes, int& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    struct stat info {};
    error = fstat(fd, &info) != 0 ? errno : (S_ISREG(info.st_mode) ? 0 : kNotRegular);
    std::string text;
    char chunk[kReadChunk];
    while (error == 0) {
        const ssize_t count = read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            error = count < 0 ? errno : 0;
            break;
        }
        if (text.size() + static_cast<std::size_t>(count) > maxBytes)
            error = EFBIG;
        else
            text.append(chunk, static_cast<std::size_t>(count));
    }
    close(fd);
    if (error != 0) return std::nullopt;
    return text;
}

std::string readProblem(int error) { return error == kNotRegular ? "it is not a regular file" : std::strerror(error); }

bool replaceTextFile(const std::string& path, const std::string& text, const char* kind,
                     const BeforeReplace& beforeReplace) {
    int error = 0;
    const std::optional<std::string> target = followLinks(path, error);
    if (!target) return reportFailure(path, kind, "cannot follow its link", error);
    mode_t mode = kNewFileMode;
    if (struct stat info{}; stat(target->c_str(), &info) == 0) {
        mode = info.st_mode & 07777;
        if (S_ISREG(info.st_mode) && ((mode & kWriteBits) == 0 || access(target->c_str(), W_OK) != 0))
            return reportFailure(path, kind, "it is read-only", EACCES);
    }
    std::string tempPath;
    const int fd = createLockedTemporary(*target, tempPath);
    if (fd < 0) return reportFailure(path, kind, "cannot create a temporary file beside it", errno);
    error = fchmod(fd, mode) != 0 ? errno : writeAll(fd, text);
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (error == 0 && beforeReplace && !beforeReplace(tempPath)) error = kAbandoned;
    if (error == 0 && std::rename(tempPath.c_str(), target->c_str()) != 0) error = errno;
    if (error != 0) unlink(tempPath.c_str());
    close(fd);
    if (error != 0) return reportFailure(path, kind, "cannot replace it", error);
    flushFolder(*target);
    return true;
}

void removeStaleTemporariesIn(const std::string& folder, std::string_view extension) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        const std::size_t base = name.size() - std::min(name.size(), kTemplateSuffix.size());
        const std::string_view target = name.substr(0, base);
        if (target.size() > extension.size() && target.ends_with(extension) && temporaryNameOf(name, target))
            removeIfAbandoned(folder + "/" + entry->d_name);
    }
    closedir(dir);
}

void removeStaleTemporaries(const std::string& path) {
    int error = 0;
    const std::optional<std::string> target = followLinks(path, error);
    if (!target) return;
    const std::string folder = folderOf(*target);
    const std::size_t slash = target->rfind('/');
    const std::string base = slash == std::string::npos ? *target : target->substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir))
        if (temporaryNameOf(entry->d_name, base)) removeIfAbandoned(folder + "/" + entry->d_name);
    closedir(dir);
}

}  // namespace morvane
