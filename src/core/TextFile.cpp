#include "core/TextFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace morvane {

namespace {

constexpr mode_t kNewFileMode = 0644;
constexpr int kAbandoned = ECANCELED;     // the error a refused replacement reports
constexpr std::size_t kReadChunk = 4096;  // bytes

bool reportFailure(const std::string& path, const char* kind, const char* what, int error) {
    std::fprintf(stderr, "morvane: cannot write %s %s: %s: %s\n", kind, path.c_str(), what, std::strerror(error));
    return false;
}

mode_t modeFor(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    return kNewFileMode;
}

// Writes the text and waits until it is on the disk; 0 or the error number.
int writeAndSync(int fd, const std::string& text, mode_t mode) {
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        close(fd);
        return error;
    }
    int error = 0;
    if (fchmod(fd, mode) != 0 || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fflush(file) != 0 || fsync(fd) != 0)
        error = errno != 0 ? errno : EIO;
    if (std::fclose(file) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes, int& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = errno;
        return std::nullopt;
    }
    std::string text;
    char chunk[kReadChunk];
    errno = 0;
    for (std::size_t count = 0;
         text.size() < maxBytes &&
         (count = std::fread(chunk, 1, std::min(sizeof chunk, maxBytes - text.size()), file)) > 0;)
        text.append(chunk, count);
    error = std::ferror(file) == 0 ? 0 : (errno != 0 ? errno : EIO);
    std::fclose(file);
    if (error != 0) return std::nullopt;
    return text;
}

bool replaceTextFile(const std::string& path, const std::string& text, const char* kind,
                     const BeforeReplace& beforeReplace) {
    std::string tempPath = path + ".XXXXXX";
    const int fd = mkstemp(tempPath.data());
    if (fd < 0) return reportFailure(path, kind, "cannot create a temporary file beside it", errno);
    int error = writeAndSync(fd, text, modeFor(path));
    if (error == 0 && beforeReplace && !beforeReplace(tempPath)) error = kAbandoned;
    if (error == 0 && std::rename(tempPath.c_str(), path.c_str()) != 0) error = errno;
    if (error == 0) return true;
    unlink(tempPath.c_str());
    return reportFailure(path, kind, "cannot replace it", error);
}

}  // namespace morvane
