// The presenter for each kind of machine: forced by the player, decided by
// Mesa's software switches or a missing GPU without touching OpenGL, and
// otherwise by the renderer name OpenGL reports.
#include <gtest/gtest.h>

#include "platform/PresenterChoice.h"

namespace morvane {
namespace {

// One machine's signs with a name for failure messages and the choice expected. Judging by the
// cases, DriverReport is given positionally as the forced value, Mesa's software switch, the
// Gallium driver and whether a GPU device exists.
struct ReportCase {
    const char* name;
    DriverReport report;
    PresenterChoice expected;
};

TEST(PresenterChoice, MachineSignsDecideBeforeOpenGlIsAsked) {
    // A known forced value wins over everything, compared without regard to case. An unknown one
    // is ignored as if unset. Mesa's switch counts as off for "0" or "false" in any case. No GPU
    // device means Software. AskOpenGl leaves the choice to the reported renderer name, tested
    // next.
    const ReportCase cases[] = {
        {"forced software on a GPU", {"software", "", "", true}, PresenterChoice::Software},
        {"forced accelerated without a GPU", {"accelerated", "", "", false}, PresenterChoice::Accelerated},
        {"forced in capitals", {"SOFTWARE", "", "", true}, PresenterChoice::Software},
        {"forcing overrides Mesa's switch", {"accelerated", "1", "", true}, PresenterChoice::Accelerated},
        {"unknown forced value: chosen as if unset", {"vulkan", "", "", true}, PresenterChoice::AskOpenGl},
        {"no GPU device: OpenGL could only run in software", {"", "", "", false}, PresenterChoice::Software},
        {"Mesa told to draw in software", {"", "1", "", true}, PresenterChoice::Software},
        {"Mesa's software switch turned off", {"", "0", "", true}, PresenterChoice::AskOpenGl},
        {"Mesa's software switch set to false", {"", "false", "", true}, PresenterChoice::AskOpenGl},
        {"Mesa's software switch set to FALSE", {"", "FALSE", "", true}, PresenterChoice::AskOpenGl},
        {"Mesa's software switch set to true", {"", "true", "", true}, PresenterChoice::Software},
        {"Gallium on llvmpipe", {"", "", "llvmpipe", true}, PresenterChoice::Software},
        {"Gallium on softpipe", {"", "", "softpipe", true}, PresenterChoice::Software},
        {"Gallium on a GPU driver (zink)", {"", "", "zink", true}, PresenterChoice::AskOpenGl},
        {"a GPU and no switches", {"", "", "", true}, PresenterChoice::AskOpenGl},
    };
    for (const ReportCase& c : cases) EXPECT_EQ(choosePresenter(c.report), c.expected) << c.name;
}

TEST(PresenterChoice, OpenGlRunningOnTheCpuOrMissingGetsTheSoftwarePresenter) {
    // Only a missing renderer name gives Software by absence; an empty name counts as accelerated.
    // A CPU renderer is found even inside another name, as llvmpipe under zink shows.
    const std::pair<std::optional<std::string>, Presenter> cases[] = {
        {std::nullopt, Presenter::Software},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", Presenter::Software},
        {"softpipe", Presenter::Software},
        {"Mesa DRI swrast", Presenter::Software},
        {"Software Rasterizer", Presenter::Software},
        {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits))", Presenter::Software},
        {"GDI Generic", Presenter::Software},
        {"D3D12 (Microsoft Basic Render Driver)", Presenter::Software},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.7, DRM 3.49, 6.1.0)", Presenter::Accelerated},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Presenter::Accelerated},
        {"NVIDIA GeForce GTX 1080/PCIe/SSE2", Presenter::Accelerated},
        {"virgl (NVIDIA GeForce RTX 3060)", Presenter::Accelerated},
        {"", Presenter::Accelerated},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(presenterForOpenGl(name), expected) << (name ? *name : "no OpenGL renderer");
}

// Empty and the two known values in any case are not unknown. Anything else, like "opengl", is,
// which is why "vulkan" above is chosen as if unset.
TEST(PresenterChoice, OnlySoftwareAndAcceleratedAreKnownForcedValues) {
    EXPECT_FALSE(forcedPresenterUnknown(""));
    EXPECT_FALSE(forcedPresenterUnknown("software"));
    EXPECT_FALSE(forcedPresenterUnknown("Accelerated"));
    EXPECT_TRUE(forcedPresenterUnknown("opengl"));
}

}  // namespace
}  // namespace morvane
