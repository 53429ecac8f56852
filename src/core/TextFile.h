// Small text files on the disk: read whole, and replaced so that a crash or a
// full disk never leaves one half-written. The new text goes to a temporary
// file beside the old one, is flushed to the disk, and only then renamed over
// it; the new file keeps the old one's permissions.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace morvane {

// The file's text (at most maxBytes of it), or nothing with the error number
// when it cannot be read (ENOENT when it does not exist).
std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes, int& error);

// Runs when the new text is safely on the disk and about to replace the old
// file. Returning false abandons the replacement, as a crash at that moment
// would: tests use it to look at both files.
using BeforeReplace = std::function<bool(const std::string& tempPath)>;

// Replaces the file's contents. On failure the old file stays as it was, the
// failure is reported on stderr naming the file (`kind` says what it is, e.g.
// "score file"), and the result is false.
bool replaceTextFile(const std::string& path, const std::string& text, const char* kind,
                     const BeforeReplace& beforeReplace = {});

}  // namespace morvane
