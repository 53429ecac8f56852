// The garbage table: what one lock sends, with and without a clearing lock
// right before it, and the sender icon of each queued kind.
#include <gtest/gtest.h>

#include "versus/GarbageTable.h"

namespace morvane {
namespace {

struct EntriesCase {
    int rows;
    int comboFlag;
    int entries;
};

TEST(GarbageTable, EntriesGrowWithRowsAndWithAClearJustBefore) {
    const EntriesCase cases[] = {
        {0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {3, 0, 2}, {4, 0, 4}, {0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {3, 1, 4}, {4, 1, 4},
    };
    for (const EntriesCase& c : cases)
        EXPECT_EQ(garbageEntries(c.rows, c.comboFlag), c.entries) << c.rows << " rows, combo " << c.comboFlag;
}

TEST(GarbageTable, EverySendersKindShowsThatSendersIcon) {
    for (int sender = 0; sender < kVersusSlots; ++sender) EXPECT_EQ(senderOfKind(garbageKindBySender[sender]), sender);
}

TEST(GarbageTable, KindsNoSenderUsesShowNoIcon) {
    for (int kind : {-1, 0, 2, 4, 7, 8, 11}) EXPECT_EQ(senderOfKind(kind), -1) << "kind " << kind;
}

}  // namespace
}  // namespace morvane
