// The server's proof that an address can receive: a cookie only it can make
// from the address, the port and a secret that changes every half minute. A
// stranger earns a connection slot by echoing the cookie in its CONNECT.
#pragma once

#include <cstdint>
#include <functional>

namespace morvane {

struct CookieKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

// SipHash-2-4 of one 64-bit word, read as eight little-endian bytes.
std::uint64_t sipHash24(const CookieKey& key, std::uint64_t word);

// The cookie for an IPv4 host (as ENet stores it) and port under one key;
// never 0, which is what a client sends before it has been challenged.
std::uint32_t connectCookie(const CookieKey& key, std::uint32_t host, std::uint16_t port);

inline constexpr std::uint64_t kCookieRotationMs = 30000;

// Two secrets, the current one and the one before it: a cookie stays good
// for between one and two rotations, long enough for a slow client's second
// CONNECT and too short to be worth collecting.
class CookieJar {
public:
    using RandomKey = std::function<CookieKey()>;

    CookieJar(RandomKey random, std::uint64_t nowMs, std::uint64_t rotationMs = kCookieRotationMs);

    // The cookie to hand this address now.
    std::uint32_t issue(std::uint32_t host, std::uint16_t port, std::uint64_t nowMs);
    // Whether `cookie` was issued to this address under the current or the
    // previous secret.
    [[nodiscard]] bool accepts(std::uint32_t cookie, std::uint32_t host, std::uint16_t port, std::uint64_t nowMs);

private:
    void rotate(std::uint64_t nowMs);

    RandomKey random_;
    std::uint64_t rotationMs_;
    std::uint64_t rotatedAtMs_;
    CookieKey current_;
    CookieKey previous_;
};

// A key from the operating system's random source, for a server's jar.
CookieKey randomCookieKey();

}  // namespace morvane
