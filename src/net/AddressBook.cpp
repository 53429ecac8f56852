/*
 * Keeps one record per address in a hash map, bounded by the rules' maxAddresses. admit() and
 * holdOff() may create records through findOrAdd(), while release() and guessedWrong() only touch
 * records that already exist. A record is dropped when it becomes forgettable: after a release, or
 * in one sweep when a new address finds the book full.
 */
#include "net/AddressBook.h"

namespace morvane {

AddressBook::Record* AddressBook::find(const std::string& address) {
    const auto it = records_.find(address);
    return it != records_.end() ? &it->second : nullptr;
}

// A new address when the book is full makes room first; if every record
// still matters, the address gets none (and its connection is refused).
AddressBook::Record* AddressBook::findOrAdd(const std::string& address, std::uint64_t nowMs) {
    if (Record* record = find(address)) return record;
    // The sweep scans every record, so it runs only when the book is full.
    if (records_.size() >= rules_.maxAddresses) forgetIdle(nowMs);
    if (records_.size() >= rules_.maxAddresses) return nullptr;
    return &records_.emplace(address, Record{0, TokenBucket(rules_.wrongCodes, nowMs), 0}).first->second;
}

bool AddressBook::forgettable(const Record& record, std::uint64_t nowMs) const {
    // A record is kept while it holds a connection, while its hold-off is still running, or while
    // its wrong-code bucket is not yet full again.
    return record.connections == 0 && nowMs >= record.heldOffUntilMs && record.wrongCodes.full(nowMs);
}

void AddressBook::forgetIdle(std::uint64_t nowMs) {
    std::erase_if(records_, [&](const auto& entry) { return forgettable(entry.second, nowMs); });
}

AddressBook::Admission AddressBook::admit(const std::string& address, std::uint64_t nowMs) {
    Record* record = findOrAdd(address, nowMs);
    if (record == nullptr) return Admission::Full;
    // Hold-off is checked before the connection count, so a held-off address is told HeldOff even
    // when it is also at its limit.
    if (nowMs < record->heldOffUntilMs) return Admission::HeldOff;
    if (record->connections >= rules_.connections) return Admission::Full;
    ++record->connections;
    return Admission::Admitted;
}

void AddressBook::release(const std::string& address, std::uint64_t nowMs) {
    Record* record = find(address);
    if (record == nullptr) return;
    if (record->connections > 0) --record->connections;
    if (forgettable(*record, nowMs)) records_.erase(address);
}

bool AddressBook::guessedWrong(const std::string& address, std::uint64_t nowMs) {
    Record* record = find(address);
    // An address with no record gets false here, and no record is made for it.
    return record != nullptr && record->wrongCodes.take(nowMs);
}

bool AddressBook::holdOff(const std::string& address, std::uint64_t nowMs) {
    Record* record = findOrAdd(address, nowMs);
    if (record == nullptr) return false;
    // The deadline moves out on every call, so a repeat offence extends it. For example, a call at
    // 1000 with holdOffMs 120000 holds the address off until 121000.
    const bool fresh = nowMs >= record->heldOffUntilMs;
    record->heldOffUntilMs = nowMs + rules_.holdOffMs;
    return fresh;
}

}  // namespace morvane
