// The player's key file: made once, private, read back the same; never
// replaced, whatever is found in its place.
#include "core/PlayerKey.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Sha256.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so carriage returns survive, which lets the CR LF test compare the file
// byte for byte.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts the entries in a folder, so the test can show that making the key left only the key file
// behind.
std::size_t filesIn(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(PlayerKey, IsMadeOncePrivatelyAndReadBackTheSame) {
    test::TempDir dir;
    std::string problem;
    const std::optional<PlayerKey> made = loadOrMakePlayerKey(dir.path().string(), problem);
    ASSERT_TRUE(made) << problem;
    const std::string path = dir.file(kPlayerKeyFileName);
    // A made key is written as hex followed by one newline, and its permission bits allow only the
    // owner to read and write.
    EXPECT_EQ(contentOf(path), toHex(*made) + "\n");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(filesIn(dir.path()), 1u) << "no temporary file is left";

    // The second call finds the file and reads it back instead of making a new key.
    const std::optional<PlayerKey> read = loadOrMakePlayerKey(dir.path().string(), problem);
    ASSERT_TRUE(read) << problem;
    EXPECT_EQ(*read, *made);
    EXPECT_NE(*made, PlayerKey{});
    // The id given for the folder is the one derived from the stored key.
    EXPECT_EQ(loadOrMakePlayerId(dir.path().string(), problem), playerIdOf(*made));
}

TEST(PlayerKey, TwoKeysMadeInTwoFoldersDiffer) {
    test::TempDir a, b;
    std::string problem;
    EXPECT_NE(loadOrMakePlayerKey(a.path().string(), problem), loadOrMakePlayerKey(b.path().string(), problem));
}

// What a game that lost the race to another starting at the same moment
// does: it takes the key the other made, whatever it had drawn itself.
TEST(PlayerKey, AKeyMadeWhereOneExistsGivesTheExistingOne) {
    test::TempDir dir;
    PlayerKey first{}, second{};
    first.fill(0x11);
    second.fill(0x22);
    std::string problem;
    // The first call writes the key it was given and returns it. The second call finds that file
    // already there, returns the first key instead of its own, and leaves the file unchanged.
    ASSERT_EQ(makePlayerKeyFile(dir.path().string(), first, problem), first) << problem;
    EXPECT_EQ(makePlayerKeyFile(dir.path().string(), second, problem), first) << problem;
    EXPECT_EQ(contentOf(dir.file(kPlayerKeyFileName)), toHex(first) + "\n");
    EXPECT_EQ(loadOrMakePlayerKey(dir.path().string(), problem), first);
}

TEST(PlayerKey, AKeyWrittenByHandInCapitalsOrWithCrLfIsRead) {
    test::TempDir dir;
    // The hex mixes capital and small letters and ends in CR LF; it is read back as bytes and
    // printed in lowercase.
    const std::string hex = "00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff";
    std::ofstream(dir.file(kPlayerKeyFileName)) << hex << "\r\n";
    std::string problem;
    const std::optional<PlayerKey> key = loadOrMakePlayerKey(dir.path().string(), problem);
    ASSERT_TRUE(key) << problem;
    EXPECT_EQ(toHex(*key), "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    // Reading a key never rewrites the file, so its capitals and CR LF stay as written.
    EXPECT_EQ(contentOf(dir.file(kPlayerKeyFileName)), hex + "\r\n");
}

TEST(PlayerKey, AFileThatHoldsNoKeyIsAnErrorAndStaysAsItWas) {
    const std::string hex(64, 'a');
    // The cases are an empty file, a short text, 63 and 65 hex characters, a valid key followed by
    // junk, a non-hex first character and an overlong file.
    for (const std::string& text : {std::string(), std::string("abc\n"), hex.substr(1), hex + "a", hex + " x",
                                    "g" + hex.substr(1), std::string(300, 'a')}) {
        // Each case gets a fresh folder, so no key made or read in one case can affect the next.
        test::TempDir dir;
        std::ofstream(dir.file(kPlayerKeyFileName)) << text;
        std::string problem;
        EXPECT_FALSE(loadOrMakePlayerKey(dir.path().string(), problem)) << text;
        EXPECT_NE(problem.find(dir.file(kPlayerKeyFileName)), std::string::npos) << problem;
        EXPECT_EQ(contentOf(dir.file(kPlayerKeyFileName)), text);
    }
}

TEST(PlayerKey, AKeyThatCannotBeReadOrMadeIsAnError) {
    test::TempDir dir;
    // A directory where the key file should be can be neither read nor replaced, and it is left in
    // place.
    fs::create_directory(dir.file(kPlayerKeyFileName));
    std::string problem;
    EXPECT_FALSE(loadOrMakePlayerKey(dir.path().string(), problem));
    EXPECT_NE(problem.find("cannot read"), std::string::npos) << problem;
    EXPECT_TRUE(fs::is_directory(dir.file(kPlayerKeyFileName)));

    problem.clear();
    // When the folder itself does not exist, the key cannot be made.
    EXPECT_FALSE(loadOrMakePlayerKey(dir.file("missing-folder"), problem));
    EXPECT_NE(problem.find("cannot make"), std::string::npos) << problem;
}

TEST(PlayerKey, ALeftoverOfAGameKilledWhileMakingItIsCleared) {
    test::TempDir dir;
    // A file named like a leftover from an interrupted write is removed when the key is loaded or
    // made.
    std::ofstream(dir.file("player.key.a1B2c3")) << "0123";
    std::string problem;
    ASSERT_TRUE(loadOrMakePlayerKey(dir.path().string(), problem)) << problem;
    EXPECT_FALSE(fs::exists(dir.file("player.key.a1B2c3")));
}

TEST(PlayerKey, TheIdIsTheHashOfTheKeyBytesAndTheFolderIsSettingsOwn) {
    EXPECT_EQ(toHex(playerIdOf(PlayerKey{})), "66687aadf862bd776c8fc18b8e9f8e20089714856ee233b3902a591d0d5f2925");
    GameFolders folders;
    folders.settings = "/home/p/.config/morvane/setting.ini";
    // The key folder is the folder holding the settings file; a bare file name gives the current
    // folder, ".".
    EXPECT_EQ(playerKeyFolder(folders), "/home/p/.config/morvane");
    folders.settings = "setting.ini";
    EXPECT_EQ(playerKeyFolder(folders), ".");
}

}  // namespace
}  // namespace morvane
