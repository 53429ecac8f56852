// The picture last handed to the platform, kept to name exactly the tiles of
// the next one that differ from it: a tile drawn again with the same pixels,
// or a whole frame put back under the pause, then counts as unchanged, and a
// screen where nothing moves is not shown again.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/FrameChanges.h"

namespace morvane {

class PresentedFrame {
public:
    // Of the tiles that may have changed, those whose pixels differ from the
    // last picture; the picture then becomes the last one. The first picture
    // (and the first after forget) is changed everywhere.
    FrameChanges update(const std::uint32_t* picture, const FrameChanges& touched);
    void forget() { last_ = {}; }

private:
    std::vector<std::uint32_t> last_;  // empty before the first picture
};

}  // namespace morvane
