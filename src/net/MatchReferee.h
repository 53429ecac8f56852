// The server's own run of a started match, stepped from the inputs it relays:
// what lets it judge whose game went out of step instead of letting one false
// checksum end the match for everybody. Made by the layer that knows the
// match (the server's main hands a maker to the RoomServer); the server only
// feeds it and asks it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "input/WireInput.h"
#include "net/Messages.h"

namespace morvane {

// A round the server's run saw end, in the frame before `frame`.
struct RoundEnd {
    int frame = 0;
    std::optional<int> winner;  // the seat left standing; none when the last ones topped out together
    bool operator==(const RoundEnd&) const = default;
};

class MatchReferee {
public:
    virtual ~MatchReferee() = default;
    // The seat's input for `frame`; each seat's frames come in order, without
    // gaps. While a computer plays the seat, the server gives it empty inputs
    // as far as the computer's turn is certain.
    virtual void addInput(int seat, int frame, WireInput input) = 0;
    // From `fromFrame` on a computer plays the seat, on every machine alike.
    virtual void seatToComputer(int seat, int fromFrame) = 0;
    // From `atFrame` on the seat's player plays it again.
    virtual void seatToPlayer(int seat, int atFrame) = 0;
    // Steps every frame whose inputs are all in; the frames that now stand.
    virtual int stepKnown() = 0;
    // The frames that stand.
    virtual int frame() const = 0;
    // The state's checksum after `frames` frames (a multiple of
    // kChecksumEvery), while it is kept.
    virtual std::optional<std::uint64_t> checksumAfter(int frames) const = 0;
    // The rounds that ended since the last call, oldest first.
    [[nodiscard]] virtual std::vector<RoundEnd> takeRoundEnds() = 0;
    // A round is being counted down or played: a player who leaves now
    // leaves it unfinished.
    virtual bool roundUnderWay() const = 0;
};

using RefereeMaker = std::function<std::unique_ptr<MatchReferee>(const MatchStart&)>;

}  // namespace morvane
