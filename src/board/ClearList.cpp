// A four-place stack of row numbers.
#include "board/ClearList.h"

namespace morvane {

void ClearList::clear() {
    rows_.fill(0);
    count_ = 0;
}

void ClearList::push(int row) {
    if (count_ < kMaxClearedRows) rows_[count_++] = row;
}

int ClearList::pop() {
    if (count_ == 0) return -1;
    return rows_[--count_];
}

}  // namespace morvane
