// The meeting server's quick match: the queue that pairs players of like
// strength into a room of their own, and the ratings the referee's verdicts
// give them, round by round, until one of them leaves.
#include <algorithm>
#include <cmath>
#include <ctime>

#include "net/RoomServer.h"

namespace morvane {

namespace {

std::uint16_t wholePoints(double value) {
    return static_cast<std::uint16_t>(std::clamp(std::lround(value), 0L, 65535L));
}

ShownRating shown(const Rating& rating) { return {wholePoints(rating.rating), wholePoints(rating.deviation)}; }

}  // namespace

// Only a player the ladder can know is matched: ratings are what quick
// match is for.
void RoomServer::joinQueue(PeerId peer, Client& client) {
    if (!client.player.known()) {
        ++counters_.refused;
        return refuse(peer, Refusal::Unrated, false);
    }
    const double rating = client.rating ? client.rating->rating : Rating{}.rating;
    queue_.add(peer, client.player.hash, rating, nowMs_);
    nextPairingMs_ = nowMs_;
    wakeBy(nowMs_);
}

void RoomServer::pairQueue() {
    for (const auto& [first, second] : queue_.pairs(nowMs_)) openQuickRoom(first, second);
    nextPairingMs_ = nowMs_ + kPairEveryMs;
    if (queue_.waiting() >= 2) wakeBy(nextPairingMs_);
}

// A fresh room of two seats, started at once: the pair came to play.
void RoomServer::openQuickRoom(PeerId first, PeerId second) {
    const auto one = clients_.find(first);
    const auto two = clients_.find(second);
    const std::optional<RoomCode> code = freshCode();
    if (one == clients_.end() || two == clients_.end() || !code ||
        static_cast<int>(rooms_.size()) >= limits_.maxRooms) {
        for (PeerId peer : {first, second})
            if (clients_.contains(peer)) refuse(peer, Refusal::ServerFull, false);
        ++counters_.refused;
        return;
    }
    Room& room = rooms_[*code];
    room.seats = 2;
    room.openedMs = nowMs_;
    room.rated = RatedPair{{one->second.player, two->second.player}, false};
    ++counters_.roomsOpened;
    ++counters_.quickMatches;
    std::uint8_t seat = 0;
    for (const auto& it : {one, two}) {
        const std::uint64_t key = draw();
        room.members.push_back({it->first, seat, 1, key, it->second.player, {}});
        it->second.room = code;
        sendTo(it->first, NetChannel::Control, RoomJoined{*code, 2, seat, 1, key});
        ++seat;
    }
    tellMembers(room);
    startIfFull(room);
}

// Each round that ends with a winner is a rated match of the pair.
void RoomServer::rateRounds(Room& room) {
    for (const RoundEnd& end : room.referee->takeRoundEnds())
        if (room.rated && !room.rated->over && end.winner && *end.winner < 2) rate(room, *end.winner);
}

// Leaving for good ends the pair's rated play; leaving in the middle of a
// round loses it.
void RoomServer::rateLeaver(Room& room, const Player& gone, int seat) {
    if (!room.rated || room.rated->over || room.rated->players[seat].hash != gone.hash) return;
    if (room.referee && room.referee->roundUnderWay()) rate(room, 1 - seat);
    room.rated->over = true;
}

void RoomServer::rate(Room& room, int winnerSeat) {
    const Player& winner = room.rated->players[winnerSeat];
    const Player& loser = room.rated->players[1 - winnerSeat];
    if (ladder_ == nullptr) return;
    const MatchOutcome outcome{draw(),      winner.hash, loser.hash,
                               winner.name, loser.name,  static_cast<std::int64_t>(std::time(nullptr))};
    const RecordResult rated = ladder_->record(outcome);
    ++(rated ? counters_.rated : counters_.ladderFailed);
    if (!rated) return;
    // Those still here see their new ratings in the room's list.
    for (auto& [peer, client] : clients_) {
        if (client.player.hash == winner.hash) client.rating = shown(rated->winner);
        if (client.player.hash == loser.hash) client.rating = shown(rated->loser);
    }
    tellMembers(room);
}

std::optional<ShownRating> RoomServer::ratingOf(const Player& player) {
    if (ladder_ == nullptr || !player.known()) return std::nullopt;
    const std::optional<LadderEntry> entry = ladder_->player(player.hash);
    return entry ? std::optional(shown(entry->rating)) : std::nullopt;
}

// The player's own rating, then the table in pages that each fit a packet.
void RoomServer::sendRatings(PeerId peer, Client& client) {
    const std::vector<LadderEntry> table =
        ladder_ != nullptr ? ladder_->top(kTopListLength) : std::vector<LadderEntry>{};
    const auto total = static_cast<std::uint8_t>(std::min<std::size_t>(table.size(), kTopListLength));
    std::size_t first = 0;
    do {
        Ratings page{client.rating, static_cast<std::uint8_t>(first), total, {}};
        for (std::size_t i = first; i < total && page.rows.size() < kTopRowsPerMessage; ++i) {
            std::string name = table[i].name.substr(0, kMaxPlayerNameLength);
            page.rows.push_back({std::move(name), wholePoints(table[i].rating.rating),
                                 static_cast<std::uint32_t>(std::max(table[i].matches, 0))});
        }
        first += page.rows.size();
        sendTo(peer, NetChannel::Control, page);
    } while (first < total);
}

// Everyone in the room hears who sits where, their ratings and pings, and
// how many watch.
void RoomServer::tellMembers(Room& room) {
    RoomMembers list;
    for (const Member& member : room.members) {
        const auto client = clients_.find(member.peer);
        const int ping = transport_.roundTripMs(member.peer);
        list.members.push_back({member.firstSeat, member.localSeats, member.player.name.substr(0, kMaxPlayerNameLength),
                                client != clients_.end() ? client->second.rating : std::nullopt,
                                static_cast<std::uint16_t>(std::clamp(ping, 0, 65535))});
    }
    list.watchers = static_cast<std::uint8_t>(room.watchers.size());
    room.membersToldMs = nowMs_;
    tellOthers(room, kNoPeer, list);
}

}  // namespace morvane
