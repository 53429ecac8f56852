// Whole online matches in one process, for any match value: the meeting
// server and two or four machines over the simulated network, each machine
// playing its own seat from a script of inputs, sixteen milliseconds a frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/RoomServer.h"
#include "online/OnlinePeer.h"
#include "platform/SimulatedNetwork.h"

namespace morvane::test {

inline const NetAddress kServer{"server", 7788};
inline const ServerIdentity kIdentity{"1.0.0", 99};
inline constexpr std::uint64_t kFrameMs = 16;
inline constexpr int kMeetingTicks = 600;  // frames

template <RollbackMatch Match>
class OnlineHarness {
public:
    using Peer = OnlinePeer<Match>;
    using Session = RollbackSession<Match>;
    using MatchMaker = std::function<Match(const MatchStart&)>;
    using Inputs = std::function<std::vector<WireInput>(unsigned seed, int frames)>;

    struct Machine {
        std::unique_ptr<SimulatedLink> link;
        std::unique_ptr<Peer> peer;
        std::vector<WireInput> script;
    };

    // With a referee maker the server runs every match itself and judges
    // the machines' checksums. `line` impairs what each machine sends,
    // `lineBack` what it receives.
    OnlineHarness(int machines, const NetImpairment& line, int frames, MatchMaker makeMatch, Inputs inputs,
                  RefereeMaker referee = {}, const NetImpairment& lineBack = {}, std::uint64_t networkSeed = 17)
        : makeMatch_(std::move(makeMatch)), network_(networkSeed), frames_(frames) {
        serverLink_ = network_.endpoint(kServer);
        server_ = std::make_unique<RoomServer>(*serverLink_, kIdentity, ServerLimits{}, 5, std::move(referee));
        for (int m = 0; m < machines; ++m) {
            Machine machine;
            machine.link = network_.endpoint({"machine" + std::to_string(m), 1}, line, lineBack);
            machine.peer = std::make_unique<Peer>(
                *machine.link, OnlineSetup{kServer, kIdentity.version, kIdentity.rulesHash, 2}, makeMatch_);
            machine.script = inputs(100 + m, frames + 200);
            machines_.push_back(std::move(machine));
        }
        machines_[0].peer->createRoom(machines, 1);
        // A bad line may need several tries to meet: up to ten seconds.
        for (int wait = 0; wait < kMeetingTicks && !machines_[0].peer->roomCode(); ++wait) tick(1);
        const std::optional<RoomCode> code = machines_[0].peer->roomCode();
        EXPECT_TRUE(code);
        if (!code) return;
        for (std::size_t m = 1; m < machines_.size(); ++m) machines_[m].peer->joinRoom(*code, 1);
        for (int wait = 0; wait < kMeetingTicks && !allPlaying(); ++wait) tick(1);
    }

    // Machine m goes without a word, as a crashed or unplugged one does: the
    // server hears of it only when its line falls silent. Its seat.
    int cutOff(std::size_t m) {
        const int seat = machines_[m].peer->firstSeat();
        machines_[m].peer.reset();
        machines_[m].link.reset();
        return seat;
    }

    bool allPlaying() const {
        for (const Machine& machine : machines_)
            if (machine.peer->stage() != OnlineStage::Playing) return false;
        return true;
    }

    // Advances the network and every machine by `count` frames of 16 ms.
    void tick(int count) {
        for (int i = 0; i < count; ++i) {
            network_.advance(kFrameMs);
            server_->serve(network_.nowMs());
            for (Machine& machine : machines_) {
                if (!machine.peer) continue;
                machine.peer->pump(network_.nowMs());
                if (machine.peer->stage() != OnlineStage::Playing) continue;
                const Session& session = *machine.peer->session();
                if (session.frame() >= frames_) {
                    machine.peer->hold();
                    continue;
                }
                const int frame = session.frame() + session.inputDelay();
                const WireInput own = machine.script[std::min<std::size_t>(frame, machine.script.size() - 1)];
                const typename Peer::Frame played = machine.peer->play(std::span(&own, 1));
                if (!played.advanced) continue;
                ++shownFrames_;
                soundsHeard_ += played.cues.soundCount();
            }
        }
    }

    // Plays until every machine still in has shown the frames and confirmed them.
    void playToTheEnd() {
        for (int round = 0; round < frames_ * 3 && !finished(); ++round) tick(1);
        ASSERT_TRUE(finished()) << "the match did not finish";
    }

    bool finished() const {
        for (const Machine& machine : machines_) {
            if (!machine.peer || machine.peer->stage() == OnlineStage::Ended) continue;
            const Session* session = machine.peer->session();
            if (session == nullptr || session->frame() < frames_ || session->confirmed() < frames_) return false;
        }
        return true;
    }

    // The match as an offline run of machine m's confirmed inputs makes it.
    Match offline(int m) const {
        const Session& played = *machines_[m].peer->session();
        const MatchStart& start = *machines_[m].peer->start();
        const int seats = machines_[m].peer->seats();
        Session session(makeMatch_(start), seats, (1u << seats) - 1, 0, start.seed);
        for (int frame = 0; frame < played.frame(); ++frame) {
            for (int seat = 0; seat < seats; ++seat) session.addLocalInput(seat, played.inputAt(seat, frame));
            session.advance();
        }
        return session.shown().match;
    }

    MatchMaker makeMatch_;
    SimulatedNetwork network_{17};
    std::unique_ptr<SimulatedLink> serverLink_;
    std::unique_ptr<RoomServer> server_;
    std::vector<Machine> machines_;
    int frames_;
    int shownFrames_ = 0;
    int soundsHeard_ = 0;
};

// Names parameterised cases by the `name` of their parameter.
template <typename Param>
std::string caseName(const ::testing::TestParamInfo<Param>& info) {
    return info.param.name;
}

}  // namespace morvane::test
