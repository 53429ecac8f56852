// Spectators on the meeting server: a watcher of a started room is sent the
// match's deal and every seat's inputs as the server's own run stepped them,
// from the first frame, so that it plays the match exactly, a little behind,
// never guessing. It sends nothing into the match and costs the players
// nothing: what it gets comes from what the server keeps.
#include <algorithm>

#include "net/RoomServer.h"

namespace morvane {

void RoomServer::SeatHistory::add(WireInput input) {
    if (!runs.empty() && runs.back().first == input)
        ++runs.back().second;
    else
        runs.emplace_back(input, endFrame() + 1);
}

std::vector<WireInput> RoomServer::SeatHistory::slice(std::uint32_t from, std::uint32_t count) const {
    std::vector<WireInput> inputs;
    inputs.reserve(count);
    auto run = std::upper_bound(runs.begin(), runs.end(), from,
                                [](std::uint32_t frame, const auto& entry) { return frame < entry.second; });
    for (std::uint32_t frame = from; frame < from + count && run != runs.end(); ++frame) {
        if (frame >= run->second) ++run;
        if (run == runs.end()) break;
        inputs.push_back(run->first);
    }
    return inputs;
}

void RoomServer::watch(PeerId peer, Client& client, const Watch& request) {
    Room* room = nullptr;
    if (request.code) {
        const auto it = rooms_.find(*request.code);
        if (it == rooms_.end()) return wrongCode(peer, client, Refusal::NoSuchRoom);
        room = &it->second;
    } else {
        room = liveMatch();
    }
    if (room == nullptr || !room->started || !room->referee || room->historyLost) {
        ++counters_.refused;
        return refuse(peer, Refusal::NoLiveMatch, false);
    }
    if (static_cast<int>(room->watchers.size()) >= limits_.watchersPerRoom) {
        ++counters_.refused;
        return refuse(peer, Refusal::RoomWatched, false);
    }
    const RoomCode code =
        request.code ? *request.code : std::find_if(rooms_.begin(), rooms_.end(), [&](const auto& entry) {
                                           return &entry.second == room;
                                       })->first;
    Watching watching{code, room->start, {}};
    for (int seat = 0; seat < room->seats; ++seat) watching.turns[seat] = room->inputs[seat].turns;
    sendTo(peer, NetChannel::Control, watching);
    room->watchers.push_back({peer, 0});
    client.watching = code;
    ++counters_.watchers;
    tellMembers(*room);
    feedWatchers(*room);
}

// The running match of the best players: the highest rating among its
// members, of the rooms that still take a spectator.
RoomServer::Room* RoomServer::liveMatch() {
    Room* best = nullptr;
    int bestRating = -1;
    for (auto& [code, room] : rooms_) {
        if (!room.started || !room.referee || room.historyLost ||
            static_cast<int>(room.watchers.size()) >= limits_.watchersPerRoom)
            continue;
        int rating = 0;
        for (const Member& member : room.members) {
            const auto client = clients_.find(member.peer);
            if (client != clients_.end() && client->second.rating)
                rating = std::max<int>(rating, client->second.rating->rating);
        }
        if (rating > bestRating) {
            best = &room;
            bestRating = rating;
        }
    }
    return best;
}

// What the referee stepped since each spectator's last message, every seat's
// inputs for the same frames, a few messages at a time.
void RoomServer::feedWatchers(Room& room) {
    if (room.watchers.empty() || !room.referee) return;
    const auto stood = static_cast<std::uint32_t>(room.referee->frame());
    for (Watcher& watcher : room.watchers) {
        for (int chunk = 0; chunk < kWatchChunksAtOnce && watcher.sentUntil < stood; ++chunk) {
            const std::uint32_t count = std::min<std::uint32_t>(kMaxInputFrames, stood - watcher.sentUntil);
            for (int seat = 0; seat < room.seats; ++seat)
                sendTo(watcher.peer, NetChannel::Control,
                       Inputs{static_cast<std::uint8_t>(seat), 0, watcher.sentUntil,
                              room.history[seat].slice(watcher.sentUntil, count)});
            watcher.sentUntil += count;
        }
    }
}

// Within the servers' budget every input is kept; past it, this room's
// history goes, and with it its spectators, who could not be fed.
void RoomServer::keepHistory(Room& room, int seat, WireInput input) {
    if (room.historyLost) return;
    SeatHistory& history = room.history[seat];
    const std::size_t before = history.runs.capacity();
    history.add(input);
    historyBytes_ += (history.runs.capacity() - before) * sizeof(history.runs[0]);
    if (historyBytes_ <= limits_.watchHistoryBytes) return;
    room.historyLost = true;
    for (SeatHistory& kept : room.history) {
        historyBytes_ -= kept.runs.capacity() * sizeof(kept.runs[0]);
        kept.runs = {};
    }
    const std::vector<Watcher> watchers = std::exchange(room.watchers, {});
    for (const Watcher& watcher : watchers) {
        const auto client = clients_.find(watcher.peer);
        if (client != clients_.end()) stopWatching(watcher.peer, client->second);
        sendTo(watcher.peer, NetChannel::Control, Leave{});
    }
}

void RoomServer::tellWatchers(const Room& room, const Message& message) {
    if (room.watchers.empty()) return;
    const std::vector<std::uint8_t> bytes = encodeMessage(message);
    for (const Watcher& watcher : room.watchers) transport_.send(watcher.peer, NetChannel::Control, bytes);
}

void RoomServer::stopWatching(PeerId peer, Client& client) {
    if (!client.watching) return;
    const auto it = rooms_.find(*client.watching);
    client.watching.reset();
    client.idleSinceMs = nowMs_;
    wakeBy(nowMs_ + limits_.idleTimeoutMs);
    if (it == rooms_.end()) return;
    std::erase_if(it->second.watchers, [peer](const Watcher& watcher) { return watcher.peer == peer; });
    tellMembers(it->second);
}

// What follows every step of the referee: ratings for the rounds it saw end,
// and spectators fed.
void RoomServer::afterSteps(Room& room) {
    rateRounds(room);
    feedWatchers(room);
}

}  // namespace morvane
