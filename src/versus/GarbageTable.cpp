// The garbage table. A lone single sends nothing; clears that follow each
// other send more, and a four-row clear (or a three after another clear)
// sends the most.
#include "versus/GarbageTable.h"

#include <algorithm>

namespace morvane {

namespace {

// [comboFlag][rows cleared]
constexpr int kEntriesByRows[2][kMaxRowsPerLock + 1] = {
    {0, 0, 1, 2, 4},  // the previous lock cleared nothing
    {0, 1, 2, 4, 4},  // right after another clearing lock
};

}  // namespace

int garbageEntries(int rows, int comboFlag) {
    return kEntriesByRows[comboFlag != 0 ? 1 : 0][std::clamp(rows, 0, kMaxRowsPerLock)];
}

int senderOfKind(int kind) {
    if (kind < 0 || kind >= static_cast<int>(senderIconByKind.size())) return -1;
    return senderIconByKind[kind];
}

}  // namespace morvane
