// The server's connect cookies: the keyed hash against its published vector,
// cookies that tell addresses apart, and secrets that rotate out.
#include <gtest/gtest.h>

#include "platform/ConnectCookie.h"

namespace morvane {
namespace {

// The key halves and the message are little-endian 64-bit words, so bytes 00..07 become the single
// word passed here.
TEST(ConnectCookie, SipHashMatchesTheReferenceVector) {
    // Key 00..0f, message 00..07: the eight-byte case of SipHash-2-4's vectors.
    const CookieKey key{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
    EXPECT_EQ(sipHash24(key, 0x0706050403020100ULL), 0x93f5f5799a932462ULL);
}

// The cookie must change with each of host, port and key, and repeat exactly for the same three.
// It must also be non-zero for this input.
TEST(ConnectCookie, DependsOnHostPortAndKey) {
    const CookieKey key{1, 2};
    const std::uint32_t cookie = connectCookie(key, 0x0100007F, 5000);
    EXPECT_NE(cookie, 0u);
    EXPECT_NE(cookie, connectCookie(key, 0x0200007F, 5000));
    EXPECT_NE(cookie, connectCookie(key, 0x0100007F, 5001));
    EXPECT_NE(cookie, connectCookie(CookieKey{1, 3}, 0x0100007F, 5000));
    EXPECT_EQ(cookie, connectCookie(key, 0x0100007F, 5000));
}

// Keys 1, 2, 3... so that each rotation is visible.
CookieJar countingJar(std::uint64_t& drawn) {
    // The key source is called whenever the jar needs a new secret. The tests below show a
    // rotation every 1000 time units.
    return CookieJar([&drawn] { return CookieKey{++drawn, 0}; }, 0, 1000);
}

// The cookie is issued at 10 under the first secret. At 1500 that secret has become the previous
// one and still passes. At 2000 it has rotated out. The cookie+1 and other-port checks show that
// only the exact value for the exact address passes.
TEST(ConnectCookie, JarAcceptsTheCurrentAndThePreviousSecretOnly) {
    std::uint64_t drawn = 0;
    CookieJar jar = countingJar(drawn);
    const std::uint32_t cookie = jar.issue(7, 9, 10);
    EXPECT_TRUE(jar.accepts(cookie, 7, 9, 999));
    EXPECT_FALSE(jar.accepts(cookie, 7, 10, 999)) << "another port";
    EXPECT_FALSE(jar.accepts(cookie + 1, 7, 9, 999));
    EXPECT_TRUE(jar.accepts(cookie, 7, 9, 1500)) << "one rotation later";
    EXPECT_NE(jar.issue(7, 9, 1500), cookie);
    EXPECT_FALSE(jar.accepts(cookie, 7, 9, 2000)) << "two rotations later";
}

// After a gap of 5500 with no calls, the secret from time 0 is not kept as the previous one. The
// cookie issued at 5500 lasts through one rotation (6100) but not two (7000).
TEST(ConnectCookie, JarIdleForLongForgetsBothSecrets) {
    std::uint64_t drawn = 0;
    CookieJar jar = countingJar(drawn);
    const std::uint32_t cookie = jar.issue(7, 9, 0);
    const std::uint32_t later = jar.issue(7, 9, 5500);
    EXPECT_FALSE(jar.accepts(cookie, 7, 9, 5500));
    EXPECT_TRUE(jar.accepts(later, 7, 9, 6100));
    EXPECT_FALSE(jar.accepts(later, 7, 9, 7000));
}

// The two keys may match in one half; only a match in both halves fails.
TEST(ConnectCookie, RandomKeysDiffer) {
    const CookieKey a = randomCookieKey();
    const CookieKey b = randomCookieKey();
    EXPECT_FALSE(a.k0 == b.k0 && a.k1 == b.k1);
}

}  // namespace
}  // namespace morvane
