// The key file holds the key as one line of hex. A new key is written whole to
// a private temporary file (mode 0600, made with O_EXCL) and then linked to
// its name: link() fails where a file already exists, so a key is never
// overwritten, and a crash can never leave a half-written key behind. Where
// the file system has no hard links (FAT, emscripten's), the key file itself
// is made with O_EXCL and written in place.
#include "core/PlayerKey.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <random>

#include "core/Sha256.h"
#include "core/TextFile.h"

namespace morvane {

namespace {

constexpr std::size_t kKeyFileMaxBytes = 256;  // a key line and some slack: anything longer is not a key
constexpr mode_t kPrivateFile = 0600;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// 64 hex digits, then nothing but line ends and blanks.
std::optional<PlayerKey> parseKey(const std::string& text) {
    if (text.size() < 2 * kPlayerKeyBytes) return std::nullopt;
    if (text.find_first_not_of(" \t\r\n", 2 * kPlayerKeyBytes) != std::string::npos) return std::nullopt;
    PlayerKey key{};
    for (std::size_t i = 0; i < kPlayerKeyBytes; ++i) {
        const int high = hexValue(text[2 * i]);
        const int low = hexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        key[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return key;
}

std::optional<PlayerKey> randomKey(std::string& problem) {
    try {
        std::random_device entropy;
        PlayerKey key{};
        for (std::size_t i = 0; i < kPlayerKeyBytes; i += 4) {
            const std::uint32_t word = entropy();
            for (std::size_t b = 0; b < 4; ++b) key[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
        }
        return key;
    } catch (const std::exception& e) {
        problem = std::string("no random numbers to make a player key from: ") + e.what();
        return std::nullopt;
    }
}

bool writeAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

void flushFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool linksUnsupported(int error) {
    return error == EPERM || error == EMLINK || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// The key file made with O_EXCL and written in place; removed again when the
// write fails, since it then never held a key.
int writeInPlace(const std::string& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFile);
    if (fd < 0) return errno;
    const int error = writeAll(fd, text) && fsync(fd) == 0 ? 0 : (errno != 0 ? errno : EIO);
    close(fd);
    if (error != 0) unlink(path.c_str());
    return error;
}

// Writes the key to a temporary file and links it to `path`. The temporary is
// locked while it exists, so that removeStaleTemporaries knows a leftover of a
// killed game from a key being made. EEXIST: another game made a key first.
int publishKey(const std::string& path, const PlayerKey& key) {
    const std::string text = toHex(key) + "\n";
    std::string temp = path + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    if (flock(fd, LOCK_EX) != 0 || fchmod(fd, kPrivateFile) != 0 || !writeAll(fd, text) || fsync(fd) != 0 ||
        link(temp.c_str(), path.c_str()) != 0)
        error = errno != 0 ? errno : EIO;
    unlink(temp.c_str());
    close(fd);
    return linksUnsupported(error) ? writeInPlace(path, text) : error;
}

std::optional<PlayerKey> readKey(const std::string& path, int& error, std::string& problem) {
    const std::optional<std::string> text = readTextFile(path, kKeyFileMaxBytes, error);
    if (!text) {
        if (error != ENOENT) problem = "cannot read the player key " + path + ": " + readProblem(error);
        return std::nullopt;
    }
    std::optional<PlayerKey> key = parseKey(*text);
    if (!key)
        problem = "the player key " + path +
                  " does not hold a key; it was left as it is (move it away to start as a new player)";
    return key;
}

}  // namespace

std::string playerKeyFolder(const GameFolders& folders) {
    const std::size_t slash = folders.settings.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : folders.settings.substr(0, slash);
}

std::optional<PlayerKey> loadOrMakePlayerKey(const std::string& folder, std::string& problem) {
    int error = 0;
    if (std::optional<PlayerKey> key = readKey(folder + "/" + kPlayerKeyFileName, error, problem)) return key;
    if (error != ENOENT) return std::nullopt;
    const std::optional<PlayerKey> key = randomKey(problem);
    if (!key) return std::nullopt;
    return makePlayerKeyFile(folder, *key, problem);
}

std::optional<PlayerKey> makePlayerKeyFile(const std::string& folder, const PlayerKey& key, std::string& problem) {
    const std::string path = folder + "/" + kPlayerKeyFileName;
    removeStaleTemporaries(path);
    const int error = publishKey(path, key);
    if (error == EEXIST) {
        int readError = 0;
        return readKey(path, readError, problem);
    }
    if (error != 0) {
        problem = "cannot make the player key " + path + ": " + std::strerror(error);
        return std::nullopt;
    }
    flushFolder(folder);
    return key;
}

PlayerId playerIdOf(const PlayerKey& key) { return sha256(std::span<const std::uint8_t>(key)); }

std::optional<PlayerId> loadOrMakePlayerId(const std::string& folder, std::string& problem) {
    const std::optional<PlayerKey> key = loadOrMakePlayerKey(folder, problem);
    if (!key) return std::nullopt;
    return playerIdOf(*key);
}

}  // namespace morvane
