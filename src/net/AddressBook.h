// What the meeting server remembers of each address that reaches it: the
// connections it holds, the room codes it got wrong lately, and until when it
// is held off for breaking the rules. Bounded: an address with nothing to
// remember is forgotten, and the book holds at most `maxAddresses`.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "net/TokenBucket.h"

namespace morvane {

struct AddressRules {
    int connections = 32;        // at once from one address
    RateLimit wrongCodes{6, 6};  // rooms asked for that are not there (or taken), a minute
    std::uint64_t holdOffMs = 120000;
    std::size_t maxAddresses = 65536;
};

class AddressBook {
public:
    explicit AddressBook(AddressRules rules) : rules_(rules) {}

    enum class Admission { Admitted, Full, HeldOff };
    // Counts a connection from `address` unless it may not have one.
    [[nodiscard]] Admission admit(const std::string& address, std::uint64_t nowMs);
    // A connection counted by admit() is gone.
    void release(const std::string& address, std::uint64_t nowMs);
    // One more wrong code; false once the address has guessed too often.
    [[nodiscard]] bool guessedWrong(const std::string& address, std::uint64_t nowMs);
    // Refuses the address's connections for a while; true when it was not held already.
    bool holdOff(const std::string& address, std::uint64_t nowMs);

    std::size_t size() const { return records_.size(); }

private:
    struct Record {
        int connections = 0;
        TokenBucket wrongCodes;
        std::uint64_t heldOffUntilMs = 0;
    };

    Record* find(const std::string& address);
    Record* findOrAdd(const std::string& address, std::uint64_t nowMs);
    bool forgettable(const Record& record, std::uint64_t nowMs) const;
    void forgetIdle(std::uint64_t nowMs);

    AddressRules rules_;
    std::unordered_map<std::string, Record> records_;
};

}  // namespace morvane
