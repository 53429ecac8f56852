// gamecontrollerdb.txt is read only up to its bound: a huge file is refused
// with a line and costs neither its size in memory nor the time to read it.
#include "platform/ControllerMappings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace morvane {
namespace {

TEST(ControllerMappings, AHugeFileIsRefusedWithALineAndASmallOneReadWhole) {
    test::TempDir dir;
    const std::string huge = dir.file("huge.txt");
    std::ofstream(huge) << "030000005e0400008e02000014010000,Pad,a:b0,\n";
    // Sparse: two gigabytes that take no room on the disk.
    std::filesystem::resize_file(huge, std::uintmax_t{2} << 30);
    std::string problem;
    EXPECT_FALSE(readControllerMappings(huge, problem));
    EXPECT_NE(problem.find("over 4 MiB"), std::string::npos) << problem;

    const std::string small = dir.file("small.txt");
    std::ofstream(small) << "030000005e0400008e02000014010000,Pad,a:b0,\n";
    problem.clear();
    EXPECT_EQ(readControllerMappings(small, problem), "030000005e0400008e02000014010000,Pad,a:b0,\n");
    EXPECT_EQ(problem, "");

    EXPECT_FALSE(readControllerMappings(dir.file("missing.txt"), problem));
    EXPECT_EQ(problem, "") << "a missing file is no problem";
}

}  // namespace
}  // namespace morvane
