// SipHash-2-4 for the connect cookies, and their rotation. The hash is keyed
// and short-input safe, so an attacker who sees any number of cookies for his
// own addresses learns nothing about the cookie of a forged one.
#include "platform/ConnectCookie.h"

#include <random>

namespace morvane {

namespace {

// Derives a nonzero 32-bit cookie from a host and port by running SipHash-2-4 over one 64-bit word
// under a 128-bit key. SipState holds the four lanes: compress mixes in one block with two rounds,
// and sipHash24 ends with four more. CookieJar keeps a current and a previous key. It rotates them
// only when issue or accepts is called, so cookies issued under one key are still accepted for one
// more period.
std::uint64_t rotl(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = rotl(v1, 13) ^ v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16) ^ v2;
        v0 += v3;
        v3 = rotl(v3, 21) ^ v0;
        v2 += v1;
        v1 = rotl(v1, 17) ^ v2;
        v2 = rotl(v2, 32);
    }

    void compress(std::uint64_t block) {
        v3 ^= block;
        round();
        round();
        v0 ^= block;
    }
};

}  // namespace

std::uint64_t sipHash24(const CookieKey& key, std::uint64_t word) {
    SipState s{key.k0 ^ 0x736f6d6570736575ULL, key.k1 ^ 0x646f72616e646f6dULL, key.k0 ^ 0x6c7967656e657261ULL,
               key.k1 ^ 0x7465646279746573ULL};
    s.compress(word);
    s.compress(std::uint64_t{8} << 56);  // the last block holds only the length
    s.v2 ^= 0xFF;
    for (int i = 0; i < 4; ++i) s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::uint32_t connectCookie(const CookieKey& key, std::uint32_t host, std::uint16_t port) {
    // The host fills the low 32 bits and the port the next 16, so each host and port pair gives a
    // distinct word.
    const std::uint64_t hash = sipHash24(key, host | (std::uint64_t{port} << 32));
    const auto cookie = static_cast<std::uint32_t>(hash ^ (hash >> 32));
    // A hash that folds to 0 gives 1, so a cookie is never 0.
    return cookie != 0 ? cookie : 1;
}

CookieJar::CookieJar(RandomKey random, std::uint64_t nowMs, std::uint64_t rotationMs)
    : random_(std::move(random)), rotationMs_(rotationMs), rotatedAtMs_(nowMs) {
    current_ = random_();
    previous_ = random_();
}

void CookieJar::rotate(std::uint64_t nowMs) {
    if (nowMs < rotatedAtMs_ + rotationMs_) return;
    // With rotationMs 1000, rotatedAt 0 and now 2500, steps is 2. The current key is then two
    // periods old, so both keys are replaced, and rotatedAt becomes 2000, which keeps the period
    // boundaries fixed.
    const std::uint64_t steps = (nowMs - rotatedAtMs_) / rotationMs_;
    previous_ = steps == 1 ? current_ : random_();
    current_ = random_();
    rotatedAtMs_ += steps * rotationMs_;
}

std::uint32_t CookieJar::issue(std::uint32_t host, std::uint16_t port, std::uint64_t nowMs) {
    rotate(nowMs);
    return connectCookie(current_, host, port);
}

bool CookieJar::accepts(std::uint32_t cookie, std::uint32_t host, std::uint16_t port, std::uint64_t nowMs) {
    rotate(nowMs);
    return cookie == connectCookie(current_, host, port) || cookie == connectCookie(previous_, host, port);
}

CookieKey randomCookieKey() {
    std::random_device device;
    // Two unsigned int draws are joined into one 64-bit word.
    auto word = [&] { return (std::uint64_t{device()} << 32) ^ device(); };
    const std::uint64_t k0 = word();
    return CookieKey{k0, word()};
}

}  // namespace morvane
