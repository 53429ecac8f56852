/*
 * Reads a score file up to a fixed size, and replaces one by writing a temporary file beside it,
 * giving it the old file's permissions, syncing it, and only then renaming it over the old one.
 * Each failure in the replacement removes the temporary file and prints one line on stderr.
 */
#include "screens/ScoreFileIo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace morvane {

namespace {

constexpr mode_t kNewFileMode = 0644;
// Reported when the beforeReplace hook refuses, so the stderr line still gives a cause.
constexpr int kAbandoned = ECANCELED;  // the error a refused replacement reports

bool reportFailure(const std::string& path, const char* what, int error) {
    std::fprintf(stderr, "morvane: cannot write score file %s: %s: %s\n", path.c_str(), what, std::strerror(error));
    return false;
}

// The new file takes the old one's permissions, so a replacement does not
// change who may read the records.
mode_t modeFor(const std::string& path) {
    struct stat info {};
    // Only a regular file's permission bits are copied; a missing path or any other kind of file
    // gets 0644.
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
    // fclose also closes fd; its error counts only when nothing failed before it.
    if (std::fclose(file) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

std::optional<std::string> readScoreText(const std::string& path, int& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = errno;
        return std::nullopt;
    }
    std::string text(kMaxScoreFileBytes, '\0');
    // Cleared so that a stale errno is not taken for a read error.
    errno = 0;
    // One read of at most kMaxScoreFileBytes, then shrunk to what arrived: a 300-byte file leaves
    // a 300-character string.
    text.resize(std::fread(text.data(), 1, text.size(), file));
    error = std::ferror(file) == 0 ? 0 : (errno != 0 ? errno : EIO);
    std::fclose(file);
    if (error != 0) return std::nullopt;
    return text;
}

bool replaceScoreFile(const std::string& path, const std::string& text, const BeforeReplace& beforeReplace) {
    std::string tempPath = path + ".XXXXXX";
    const int fd = mkstemp(tempPath.data());
    if (fd < 0) return reportFailure(path, "cannot create a temporary file beside it", errno);
    int error = writeAndSync(fd, text, modeFor(path));
    if (error == 0 && beforeReplace && !beforeReplace(tempPath)) error = kAbandoned;
    if (error == 0 && std::rename(tempPath.c_str(), path.c_str()) != 0) error = errno;
    if (error == 0) return true;
    // The old file was never touched, so only the temporary one needs removing.
    unlink(tempPath.c_str());
    return reportFailure(path, "cannot replace it", error);
}

}  // namespace morvane
