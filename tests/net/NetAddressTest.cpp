// Server addresses as players type them, and impairments as the runner takes them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/NetImpairment.h"
#include "platform/NetTransport.h"

namespace morvane {
namespace {

TEST(NetAddress, ReadsHostsPortsAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<NetAddress> expected;
    };
    const Case cases[] = {
        {"127.0.0.1:7777", NetAddress{"127.0.0.1", 7777}},
        {"play.example.org", NetAddress{"play.example.org", 5000}},
        {"localhost:1", NetAddress{"localhost", 1}},
        {"[::1]:7000", NetAddress{"::1", 7000}},
        {"[::1]", NetAddress{"::1", 5000}},
        {"::1", NetAddress{"::1", 5000}},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:12ab", std::nullopt},
        {"host:", std::nullopt},
        {":7777", std::nullopt},
        {"", std::nullopt},
        {"a b:1", std::nullopt},
        {"host;rm -rf:1", std::nullopt},
        {"[::1:7000", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseNetAddress(c.text, 5000), c.expected) << c.text;
    EXPECT_EQ(parseNetAddress("127.0.0.1:0", 5000, true), (NetAddress{"127.0.0.1", 0})) << "a server may take any port";
}

TEST(NetAddress, AnIpv6AddressIsRefusedWithASentence) {
    EXPECT_EQ(addressProblem({"::1", 7999}),
              "[::1]:7999 is an IPv6 address; online play speaks IPv4 only. Use the server's IPv4 address or name.");
    for (const NetAddress& usable : {NetAddress{"127.0.0.1", 7999}, NetAddress{"play.example.org", 1}})
        EXPECT_FALSE(addressProblem(usable)) << usable.host;
}

TEST(NetImpairment, ReadsDelayJitterAndLossWithinBounds) {
    EXPECT_EQ(parseNetImpairment("40:10:5"), (NetImpairment{40, 10, 5, 0}));
    EXPECT_EQ(parseNetImpairment("0:0:0"), (NetImpairment{}));
    for (const char* bad : {"40:10", "40:10:5:1", "40:10:101", "-1:0:0", "40:x:5", "", "::", "9999999:0:0"})
        EXPECT_FALSE(parseNetImpairment(bad)) << bad;
}

// "--impair D:J:100" loses every input, yet a reliable message still
// arrives after the delay (its resends cannot be lost for ever): a schedule
// that kept rolling for a try that gets through would never return, so the
// call runs in a child with an alarm over it.
TEST(NetImpairmentDeathTest, ALineThatLosesEverythingStillEndsEachReliableMessage) {
    const std::optional<NetImpairment> total = parseNetImpairment("40:10:100");
    ASSERT_TRUE(total);
    EXPECT_EXIT(
        {
            alarm(5);
            ImpairmentSchedule schedule(*total, 3);
            bool sound = true;
            for (int i = 0; i < 100; ++i) {
                const ImpairmentSchedule::Arrival input = schedule.arrival(1000, NetChannel::Inputs);
                const ImpairmentSchedule::Arrival control = schedule.arrival(1000, NetChannel::Control);
                sound =
                    sound && input.count == 0 && control.count == 1 && control.first >= 1040 && control.first <= 1050;
            }
            std::exit(sound ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Over many packets the schedule loses about the share asked for, delays
// within its bounds, and keeps reliable packets in order without loss.
TEST(NetImpairment, ScheduleLosesDelaysAndKeepsReliableOrder) {
    ImpairmentSchedule schedule({40, 20, 15, 5}, 7);
    int lost = 0;
    int twice = 0;
    constexpr int kPackets = 20000;
    for (int i = 0; i < kPackets; ++i) {
        const ImpairmentSchedule::Arrival arrival = schedule.arrival(1000, NetChannel::Inputs);
        if (arrival.count == 0) ++lost;
        if (arrival.count == 2) ++twice;
        if (arrival.count >= 1) {
            ASSERT_GE(arrival.first, 1040u);
            ASSERT_LE(arrival.first, 1060u);
        }
    }
    EXPECT_NEAR(lost, kPackets * 15 / 100, kPackets / 100);
    EXPECT_NEAR(twice, kPackets * 85 / 100 * 5 / 100, kPackets / 100);
    std::uint64_t last = 0;
    for (int i = 0; i < 1000; ++i) {
        const ImpairmentSchedule::Arrival arrival = schedule.arrival(2000 + i, NetChannel::Control);
        ASSERT_EQ(arrival.count, 1);
        ASSERT_GE(arrival.first, last);
        last = arrival.first;
    }
}

}  // namespace
}  // namespace morvane
