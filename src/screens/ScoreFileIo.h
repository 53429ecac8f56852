// Score files on the disk. A replacement never leaves a half-written table:
// the new text goes to a temporary file beside the old one, is flushed to the
// disk, and only then renamed over it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace morvane {

// Far more than ten entries need; a larger file is read only this far.
inline constexpr std::size_t kMaxScoreFileBytes = 65536;

// Runs when a file's new text is safely on the disk and about to replace the
// old file. Returning false abandons the replacement, as a crash at that
// moment would: tests use it to look at both files.
using BeforeReplace = std::function<bool(const std::string& tempPath)>;

// The file's text (at most kMaxScoreFileBytes), or nothing with the error
// number when it cannot be read (ENOENT when it does not exist).
std::optional<std::string> readScoreText(const std::string& path, int& error);

// Replaces the file's contents; on failure the old file stays as it was, the
// failure is reported on stderr naming the file, and the result is false.
bool replaceScoreFile(const std::string& path, const std::string& text, const BeforeReplace& beforeReplace = {});

}  // namespace morvane
