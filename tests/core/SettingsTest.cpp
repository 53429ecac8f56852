// Tests of the setting.ini reader and writer: profile-string lookups, writes
// that keep every other line, and failed writes that leave the old file whole.
#include "core/Settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "input/InputState.h"
#include "platform/HeadlessPlatform.h"
#include "platform/WindowConfig.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Each test gets its own new folder, and path_ names a setting.ini inside it that does not exist
// yet. Tests that need the file write it themselves. TearDown removes the folder with whatever is
// left in it.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "morvane-settings-XXXXXX").string();
        // mkdtemp swaps the six X's in place for a unique name and creates the folder, so pattern
        // then holds the folder's path. A null return means no folder was made, and the test stops
        // here.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "setting.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode writes the text byte for byte, so CR, LF and a missing last line end reach the
    // file exactly as each case spells them.
    void writeFile(const std::string& content) const { std::ofstream(path_, std::ios::binary) << content; }

    std::string fileText() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Counts every entry in the folder. Tests use it to show that a write, failed or not, left no
    // temporary file beside setting.ini.
    int entriesInDir() const { return static_cast<int>(std::distance(fs::directory_iterator(dir_), {})); }

    fs::path dir_;
    std::string path_;
};

// One lookup: the file's text, the section and key asked for, the buffer size given to the read,
// and the text it must give back.
struct ReadCase {
    const char* what;
    const char* content;
    const char* section;
    const char* key;
    // Counted as a profile lookup counts it, with room for the ending zero. At most bufferSize - 1
    // characters come back: size 2 gives "1" of "12", and size 1 gives nothing.
    int bufferSize;
    const char* expected;
};

TEST_F(SettingsFile, ReadFindsValuesAsAProfileLookupWould) {
    const ReadCase cases[] = {
        {"plain value", "[Window]\nZoom=12\n", "Window", "Zoom", 100, "12"},
        {"cut to buffer size - 1", "[Window]\nZoom=12\n", "Window", "Zoom", 2, "1"},
        {"buffer of one holds nothing", "[Window]\nZoom=12\n", "Window", "Zoom", 1, ""},
        {"missing section", "[JoyPad1]\nPlayer=1\n", "Window", "Zoom", 100, ""},
        {"missing key", "[Window]\nFullScreen=1\n", "Window", "Zoom", 100, ""},
        {"key of another section", "[JoyPad1]\nZoom=2\n[Window]\nFullScreen=0\n", "Window", "Zoom", 100, ""},
        {"key before any section", "Zoom=2\n[Window]\n", "Window", "Zoom", 100, ""},
        {"names ignore letter case", "[WINDOW]\nzOOm=2\n", "Window", "Zoom", 100, "2"},
        {"blanks around equals sign", "[ Window ]\n  Zoom \t=  2  \n", "Window", "Zoom", 100, "2"},
        {"CRLF line ends", "[Window]\r\nFullScreen=1\r\nZoom=2\r\n", "Window", "Zoom", 100, "2"},
        {"last line without line end", "[Window]\nZoom=2", "Window", "Zoom", 100, "2"},
        {"comment lines are no keys", "[Window]\n;Zoom=3\n#Zoom=4\nZoom=2\n", "Window", "Zoom", 100, "2"},
        {"empty value", "[Window]\nZoom=\n", "Window", "Zoom", 100, ""},
        {"first section of a name wins", "[Window]\nZoom=1\n[Window]\nZoom=2\n", "Window", "Zoom", 100, "1"},
    };
    // Each case runs twice: once through readSetting, which opens the file itself, and once
    // through Settings::load and then read. Both routes must agree.
    for (const ReadCase& c : cases) {
        writeFile(c.content);
        EXPECT_EQ(readSetting(c.section, c.key, c.bufferSize, path_), c.expected) << c.what;
        EXPECT_EQ(Settings::load(path_).read(c.section, c.key, c.bufferSize), c.expected) << c.what << ", read once";
    }
}

TEST_F(SettingsFile, ReadOfMissingFileOrFolderGivesEmptyText) {
    // A missing file, a missing folder and a path naming the folder itself all read as empty text
    // rather than failing.
    EXPECT_EQ(readSetting("Window", "Zoom", 100, path_), "");
    EXPECT_EQ(readSetting("Window", "Zoom", 100, (dir_ / "nowhere" / "setting.ini").string()), "");
    EXPECT_EQ(readSetting("Window", "Zoom", 100, dir_.string()), "");
}

// The game reads the file once at start and hands the result around.
TEST_F(SettingsFile, SettingsReadOnceServeTheWindowAndThePadsAfterTheFileIsGone) {
    writeFile("[Window]\nFullScreen=0\nZoom=2\n[JoyPad2]\nPlayer=3\nButton1=5\n");
    const Settings settings = Settings::load(path_);
    // Removing the file before any lookup shows that the window options and the input state take
    // their values from the loaded Settings, not from the disk.
    fs::remove(path_);
    EXPECT_EQ(readWindowOptions(settings).zoom, 2);
    HeadlessPlatform platform;
    const InputState input(platform, settings);
    // pad(1) takes its values from the JoyPad2 section, as Player=3 and Button1=5 show.
    EXPECT_EQ(input.pad(1).player, 3);
    EXPECT_EQ(input.pad(1).buttons[0], 5);
    EXPECT_EQ(input.pad(0).player, 0) << "a pad without a section keeps its defaults";
}

TEST_F(SettingsFile, WriteCreatesMissingFileSectionAndKey) {
    ASSERT_TRUE(writeSetting("Window", "FullScreen", "1", path_));
    // With no file present, the write creates it with the section line and then the key line, each
    // ended by LF.
    EXPECT_EQ(fileText(), "[Window]\nFullScreen=1\n");
    EXPECT_EQ(readSetting("Window", "FullScreen", 100, path_), "1");
}

TEST_F(SettingsFile, WriteOfWindowIntoJoyPadOnlyFileAddsSectionAndKeepsTheRest) {
    const std::string joyPads = "[JoyPad1]\nPlayer=0\nButton1=2\n\n[JoyPad2]\nPlayer=1";
    writeFile(joyPads);
    ASSERT_TRUE(writeSetting("Window", "FullScreen", "0", path_));
    // The kept text has no final line end, so the write first ends that line with LF and then
    // appends the new section. Every earlier byte stays as it was.
    EXPECT_EQ(fileText(), joyPads + "\n[Window]\nFullScreen=0\n");
    EXPECT_EQ(readSetting("JoyPad1", "Button1", 100, path_), "2");
}

TEST_F(SettingsFile, UpdateOfExistingKeyChangesOnlyItsLine) {
    // Section and key names match regardless of letter case and blanks. The changed line takes the
    // spelling given to writeSetting (Zoom=2), and the comment, the other section and the unknown
    // key stay untouched.
    writeFile("; my pads\n[joypad1]\nPlayer = 3\n[window]\nFullScreen=1\nzoom = 1\nMyOwnKey=yes\n");
    ASSERT_TRUE(writeSetting("Window", "Zoom", "2", path_));
    EXPECT_EQ(fileText(), "; my pads\n[joypad1]\nPlayer = 3\n[window]\nFullScreen=1\nZoom=2\nMyOwnKey=yes\n");
}

TEST_F(SettingsFile, NewKeyGoesAfterTheSectionsLastKeyAndTouchesNoOtherLine) {
    // In each case the new key goes right after the last key line of its section, ahead of any
    // blank or comment lines and ahead of the next section's header.
    const struct {
        const char* what;
        const char* before;
        const char* after;
    } cases[] = {
        {"before blank and comment lines", "[Window]\nFullScreen=1\n\n; pad one\n[JoyPad1]\nPlayer=0\n",
         "[Window]\nFullScreen=1\nZoom=2\n\n; pad one\n[JoyPad1]\nPlayer=0\n"},
        {"section without keys", "[Window]\n[JoyPad1]\nPlayer=0", "[Window]\nZoom=2\n[JoyPad1]\nPlayer=0"},
        {"unterminated last line", "[Window]\nFullScreen=1", "[Window]\nFullScreen=1\nZoom=2\n"},
    };
    for (const auto& c : cases) {
        writeFile(c.before);
        ASSERT_TRUE(writeSetting("Window", "Zoom", "2", path_)) << c.what;
        EXPECT_EQ(fileText(), c.after) << c.what;
    }
}

TEST_F(SettingsFile, CrlfFileStaysCrlf) {
    writeFile("[Window]\r\nFullScreen=1\r\n[JoyPad1]\r\nPlayer=0\r\n");
    // The first write adds a line and the second changes one. Both come out with CRLF, the file's
    // own line end.
    ASSERT_TRUE(writeSetting("Window", "Zoom", "2", path_));
    ASSERT_TRUE(writeSetting("Window", "FullScreen", "0", path_));
    EXPECT_EQ(fileText(), "[Window]\r\nFullScreen=0\r\nZoom=2\r\n[JoyPad1]\r\nPlayer=0\r\n");
}

// A last line ended by a bare CR keeps it; the CR must not slip into a value.
TEST_F(SettingsFile, BareCarriageReturnOnTheLastLineStaysOutOfItsValue) {
    // In the third case the changed last line keeps its lone CR as its end ("Zoom=2\r"). In the
    // second case the first line ends in LF: the CR line gains an LF, and the added line ends in
    // LF.
    const struct {
        const char* before;
        const char* key;
        const char* after;
    } cases[] = {
        {"[Window]\r\nFullScreen=0\r", "Zoom", "[Window]\r\nFullScreen=0\r\nZoom=2\r\n"},
        {"[Window]\nFullScreen=0\r", "Zoom", "[Window]\nFullScreen=0\r\nZoom=2\n"},
        {"[Window]\r\nZoom=1\r", "Zoom", "[Window]\r\nZoom=2\r"},
        {"[JoyPad1]\r\nPlayer=1\r", "Zoom", "[JoyPad1]\r\nPlayer=1\r\n[Window]\r\nZoom=2\r\n"},
    };
    for (const auto& c : cases) {
        writeFile(c.before);
        ASSERT_TRUE(writeSetting("Window", c.key, "2", path_));
        EXPECT_EQ(fileText(), c.after) << c.before;
        // After every write the other keys still read without a stray CR. FullScreen reads "0" and
        // Player reads "1" where the case had them, and empty text where it did not.
        EXPECT_EQ(readSetting("Window", "FullScreen", 100, path_),
                  std::string(c.before).find("Full") != std::string::npos ? "0" : "");
        EXPECT_EQ(readSetting("JoyPad1", "Player", 100, path_),
                  std::string(c.before).find("Player") != std::string::npos ? "1" : "");
    }
}

// A file too large to read whole is not rewritten from the part that was read.
TEST_F(SettingsFile, FileLargerThanTheReadLimitIsNeverCut) {
    // The comment line alone is 1 << 20 = 1048576 bytes, which takes the file past the read limit.
    // The write must fail and keep every byte.
    const std::string old = "[Window]\nZoom=1\n;" + std::string(1 << 20, 'x') + "\n[JoyPad1]\nPlayer=1\n";
    writeFile(old);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(writeSetting("Window", "Zoom", "2", path_));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("File too large"), std::string::npos);
    EXPECT_EQ(fileText(), old);
    // Only setting.ini remains, so no temporary file was left.
    EXPECT_EQ(entriesInDir(), 1);
}

// A file the game cannot use is ignored whole, and says so.
TEST_F(SettingsFile, AnOversizedOrBinaryFileReadsAsEmptyWithAProblemAndAGoodOneWithNone) {
    const struct {
        const char* what;
        std::string text;
        const char* problem;  // nullptr: none
    } cases[] = {
        {"over 1 MiB", "[Window]\nZoom=2\n;" + std::string(1 << 20, 'x') + "\n", "over 1 MiB"},
        {"binary junk",
         "[Window]\nZoom=2\n" + std::string("\x7f"
                                            "ELF\0\0\x01",
                                            7),
         "binary data"},
        {"a settings file", "[Window]\nZoom=2\n", nullptr},
    };
    // For a refused file, problem() names both the reason and the path, and reads behave as if the
    // file were empty. A usable file gives an empty problem and its values.
    for (const auto& c : cases) {
        writeFile(c.text);
        const Settings settings = Settings::load(path_);
        if (c.problem == nullptr) {
            EXPECT_EQ(settings.problem(), "") << c.what;
            EXPECT_EQ(settings.read("Window", "Zoom", 100), "2") << c.what;
        } else {
            EXPECT_NE(settings.problem().find(c.problem), std::string::npos) << c.what << ": " << settings.problem();
            EXPECT_NE(settings.problem().find(path_), std::string::npos) << "names the file";
            EXPECT_EQ(settings.read("Window", "Zoom", 100), "") << c.what << ": ignored whole";
        }
    }
    // Deleting the file last shows that loading a missing file reports no problem, unlike the
    // refused files above.
    fs::remove(path_);
    EXPECT_EQ(Settings::load(path_).problem(), "") << "a missing file is no problem";
}

TEST_F(SettingsFile, WriteGoesThroughASymbolicLinkToItsTarget) {
    const fs::path real = dir_ / "real.ini";
    std::ofstream(real) << "[Window]\nZoom=1\n";
    // The target's owner-only mode is checked again after the write, so the replacement must keep
    // the target's permissions.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    // The fixture path becomes a relative link to real.ini in the same folder. The write must
    // change the target's text and leave the link a link.
    fs::create_symlink("real.ini", path_);
    ASSERT_TRUE(writeSetting("Window", "Zoom", "2", path_));
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(fileText(), "[Window]\nZoom=2\n");
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // Two entries, the link and its target, so no temporary file remains.
    EXPECT_EQ(entriesInDir(), 2);
}

TEST_F(SettingsFile, ReadOnlyFileIsNotReplacedAndTheWriteSaysSo) {
    writeFile("[Window]\nZoom=1\n");
    // Every write bit is cleared. The write must fail, say "read-only" on stderr and leave the
    // text as it was.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(writeSetting("Window", "Zoom", "2", path_));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("read-only"), std::string::npos);
    EXPECT_EQ(fileText(), "[Window]\nZoom=1\n");
}

TEST_F(SettingsFile, WriteKeepsTheFilesPermissions) {
    writeFile("[Window]\nZoom=1\n");
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeSetting("Window", "Zoom", "2", path_));
    EXPECT_EQ(fs::status(path_).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The write fails, names the full path on stderr, and does not create the missing folder.
TEST_F(SettingsFile, WriteIntoMissingFolderFailsNamingTheFile) {
    const std::string path = (dir_ / "nowhere" / "setting.ini").string();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(writeSetting("Window", "Zoom", "2", path));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(path), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

TEST_F(SettingsFile, WriteOverADirectoryFailsAndLeavesItAndNoTempFile) {
    // A folder holding a file stands where setting.ini should be. It must survive the failed write
    // with its content, and no extra entry may appear beside it.
    fs::create_directory(path_);
    std::ofstream(fs::path(path_) / "keep.txt") << "kept";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(writeSetting("Window", "Zoom", "2", path_));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(path_), std::string::npos);
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_TRUE(fs::exists(fs::path(path_) / "keep.txt"));
    EXPECT_EQ(entriesInDir(), 1);
}

// Limits the size of files this process may write, so that a write fails
// midway even for root, and puts the limit back afterwards.
class FileSizeLimit {
public:
    // Saves the current limit and ignores SIGXFSZ, so a write past the limit returns an error
    // instead of ending the process with that signal. Only the soft limit is lowered, and the hard
    // limit stays as saved.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Puts back the saved limit, then the handler that was in place before the constructor ran.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

TEST_F(SettingsFile, WriteThatFailsMidwayLeavesOldFileIntactAndNoTempFile) {
    const std::string old = "[JoyPad1]\nPlayer=0\n[Window]\nZoom=1\n";
    writeFile(old);
    // A 64 KiB value, far past the 4096-byte limit set below, so writing the new file must fail
    // partway.
    const std::string hugeValue(64 * 1024, '7');
    bool written = true;
    ::testing::internal::CaptureStderr();
    {
        // The limit lasts only for this block, so the checks that follow read the file under the
        // normal limit again.
        const FileSizeLimit limit(4096);
        written = writeSetting("Window", "Zoom", hugeValue, path_);
    }
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(path_), std::string::npos);
    EXPECT_FALSE(written);
    EXPECT_EQ(fileText(), old);
    EXPECT_EQ(entriesInDir(), 1);
}

TEST_F(SettingsFile, NamesAndValuesThatWouldBreakTheFileAreRefused) {
    const std::string old = "[Window]\nZoom=1\n";
    writeFile(old);
    ::testing::internal::CaptureStderr();
    // A line break in the value, ']' in a section name, '=' in a key name, and an empty key or
    // section name must each be refused before the file is touched.
    EXPECT_FALSE(writeSetting("Window", "Zoom", "2\n[Evil]", path_));
    EXPECT_FALSE(writeSetting("Win]dow", "Zoom", "2", path_));
    EXPECT_FALSE(writeSetting("Window", "Zo=om", "2", path_));
    EXPECT_FALSE(writeSetting("Window", "", "2", path_));
    EXPECT_FALSE(writeSetting("", "Zoom", "2", path_));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(fileText(), old);
}

}  // namespace
}  // namespace morvane
