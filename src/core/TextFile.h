// Small text files on the disk: read whole, and replaced so that a crash or a
// full disk never leaves one half-written. The new text goes to a temporary
// file beside the old one, is flushed to the disk, and only then renamed over
// it, after which the folder is flushed too. A symbolic link is written
// through to its target, the new file keeps the old one's permissions, and a
// file the user made read-only is left alone.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The error readTextFile gives for a path that names no regular file (a FIFO,
// a device, a folder): no errno has that meaning.
inline constexpr int kNotRegular = -1;

// The file's whole text, or nothing with the error number when it cannot be
// read (ENOENT when it does not exist, EFBIG when it holds more than maxBytes:
// a file is never taken in part, so it is never written back cut; ELOOP for a
// loop of links; kNotRegular). It never waits on a FIFO.
std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes, int& error);

// Words for a readTextFile error.
std::string readProblem(int error);

// Runs when the new text is safely on the disk and about to replace the old
// file. Returning false abandons the replacement, as a crash at that moment
// would: tests use it to look at both files.
using BeforeReplace = std::function<bool(const std::string& tempPath)>;

// Replaces the file's contents. On failure the old file stays as it was, the
// failure is reported on stderr naming the file (`kind` says what it is, e.g.
// "score file"), and the result is false.
bool replaceTextFile(const std::string& path, const std::string& text, const char* kind,
                     const BeforeReplace& beforeReplace = {});

// Removes the temporary files that replacements of this file left behind when
// their process was killed. A replacement in progress holds a lock on its
// temporary file, so it is never taken for one of those.
void removeStaleTemporaries(const std::string& path);

// The same for every file of the folder whose name ends in `extension`.
void removeStaleTemporariesIn(const std::string& folder, std::string_view extension);

}  // namespace morvane
