// The real platform without a display: the game must say so and stop rather
// than run unseen on a driver that draws nowhere.
#include "platform/SdlPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvane {
namespace {

// Sets or clears an environment variable for the length of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

KeyBindings defaultKeys() {
    std::vector<std::string> problems;
    return KeyBindings::read([](const std::string&) { return std::string(); }, problems);
}

TEST(SdlPlatform, WithoutADisplayTheWindowIsRefusedWithAClearMessage) {
    const ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
        driver("SDL_VIDEODRIVER", nullptr);
    try {
        SdlPlatform platform(WindowOptions{}, defaultKeys());
        FAIL() << "a window was opened on no display";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("no display"), std::string::npos) << error.what();
    }
}

TEST(SdlPlatform, ADriverThatDrawsNowhereServesWhenAskedForByName) {
    const ScopedEnv display("DISPLAY", nullptr), driver("SDL_VIDEODRIVER", "dummy");
    try {
        SdlPlatform platform(WindowOptions{}, defaultKeys());
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()).find("no display"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace morvane
