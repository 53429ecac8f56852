/*
 * Turns each Message into bytes and back: a kind byte taken from the variant's index, then a body
 * that Encoder writes field by field and readBody's case for that kind reads back. Each reader
 * must take its fields in exactly the order its writer put them. Readers mostly read first and
 * check ranges after; a read past the end is not checked at each step but by decodeMessage, which
 * refuses the message when the reader overran or bytes are left over. Text is a length byte
 * followed by printable characters, inputs go as runs of equal frames, and a frame that may be
 * absent is all ones.
 */
#include "net/Messages.h"

#include <string_view>

#include "replay/ByteCoding.h"

namespace morvane {

namespace {

// Frames fit in 31 bits; a turn without an end, or no bound, is all ones.
constexpr std::uint32_t kNoFrame = 0xFFFFFFFF;
// Anything above this would turn negative when cast to the int32 frames a ComputerTurn holds.
constexpr std::uint32_t kLastFrame = 0x7FFFFFFF;

// Only bytes 0x20 to 0x7E pass; a byte of 0x80 or more fails one test or the other, whether char
// is signed or not.
bool printable(std::string_view text) {
    for (char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

void writeCode(ByteWriter& out, const RoomCode& code) {
    for (char c : code) out.u8(static_cast<std::uint8_t>(c));
}

// A byte of length, then the characters.
void writeText(ByteWriter& out, const std::string& text) {
    out.u8(static_cast<std::uint32_t>(text.size()));
    for (char c : text) out.u8(static_cast<std::uint8_t>(c));
}

// A length beyond `longest` or beyond the bytes left is refused before any character is read; with
// `longest` 12, a length byte of 13 is refused at once.
std::optional<std::string> readText(ByteReader& in, std::size_t longest) {
    const std::uint8_t length = in.u8();
    if (length > longest || in.remaining() < length) return std::nullopt;
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(in.u8());
    if (!printable(text)) return std::nullopt;
    return text;
}

// One flag byte: 1 followed by rating and deviation as two u16, or 0 with nothing after it.
void writeRating(ByteWriter& out, const std::optional<ShownRating>& rating) {
    out.u8(rating ? 1 : 0);
    if (!rating) return;
    out.u16(rating->rating);
    out.u16(rating->deviation);
}

// A flag other than 0 or 1 is refused; with 0, `rating` keeps whatever the caller had in it.
bool readRating(ByteReader& in, std::optional<ShownRating>& rating) {
    const std::uint8_t known = in.u8();
    if (known > 1) return false;
    if (known == 1) rating = ShownRating{in.u16(), in.u16()};
    return true;
}

// Takes exactly kRoomCodeLength bytes as they come; the callers check the letters with
// validRoomCode.
RoomCode readCode(ByteReader& in) {
    RoomCode code{};
    for (char& c : code) c = static_cast<char>(in.u8());
    return code;
}

// Runs of equal frames: a count of runs, then held, taps and length of each.
void writeInputs(ByteWriter& out, const std::vector<WireInput>& inputs) {
    // Frames A, A, A, B become runs (A,3) and (B,1), written as 2, then A's held, taps and 3, then
    // B's held, taps and 1.
    std::vector<std::pair<WireInput, std::uint32_t>> runs;
    for (const WireInput& input : inputs) {
        if (!runs.empty() && runs.back().first == input)
            ++runs.back().second;
        else
            runs.push_back({input, 1});
    }
    out.varint(runs.size());
    for (const auto& [input, length] : runs) {
        out.u8(input.held);
        out.u8(input.taps);
        out.varint(length);
    }
}

// Appends to `inputs`, which readBody hands over empty.
bool readInputs(ByteReader& in, std::vector<WireInput>& inputs) {
    const std::uint64_t runs = in.varint();
    // No runs at all is refused, so an Inputs message always carries a frame; since every run
    // holds at least one frame, more runs than kMaxInputFrames cannot add up.
    if (runs == 0 || runs > static_cast<std::uint64_t>(kMaxInputFrames)) return false;
    for (std::uint64_t r = 0; r < runs && !in.overran(); ++r) {
        const WireInput input{in.u8(), in.u8()};
        const std::uint64_t length = in.varint();
        // Keeps the running total within kMaxInputFrames before insert grows the vector: after 100
        // frames, a run of 20 is taken and a run of 21 is refused.
        if (length == 0 || length > kMaxInputFrames - inputs.size()) return false;
        inputs.insert(inputs.end(), length, input);
    }
    return !in.overran();
}

// A count byte, then each turn's start and its end, with all ones for a turn that is still
// running.
void writeTurns(ByteWriter& out, const SeatTurns& turns) {
    out.u8(static_cast<std::uint32_t>(turns.size()));
    for (const ComputerTurn& turn : turns) {
        out.u32(static_cast<std::uint32_t>(turn.from));
        out.u32(turn.until ? static_cast<std::uint32_t>(*turn.until) : kNoFrame);
    }
}

// Visited over the Message variant, so each alternative gets the overload for its type; every body
// written here must follow the order in which its readBody case reads.
struct Encoder {
    ByteWriter& out;
    void operator()(const Hello& m) {
        out.u16(m.protocol);
        writeText(out, m.version);
        out.u64(m.rulesHash);
        for (std::uint8_t byte : m.player) out.u8(byte);
        writeText(out, m.name);
    }
    void operator()(const CreateRoom& m) {
        out.u8(m.seats);
        out.u8(m.localSeats);
        out.u8(m.code ? 1 : 0);
        if (m.code) writeCode(out, *m.code);
    }
    void operator()(const JoinRoom& m) {
        writeCode(out, m.code);
        out.u8(m.localSeats);
    }
    void operator()(const RoomJoined& m) {
        writeCode(out, m.code);
        out.u8(m.seats);
        out.u8(m.firstSeat);
        out.u8(m.localSeats);
        out.u64(m.seatKey);
    }
    void operator()(const Refused& m) { out.u8(static_cast<std::uint8_t>(m.reason)); }
    void operator()(const MatchStart& m) {
        out.u32(m.seed);
        out.u8(m.seats);
    }
    void operator()(const Inputs& m) {
        out.u8(m.seat);
        out.u32(m.ackFrame);
        out.u32(m.firstFrame);
        writeInputs(out, m.inputs);
    }
    void operator()(const Checksum& m) {
        out.u8(m.seat);
        out.u32(m.frame);
        out.u64(m.value);
    }
    void operator()(const Leave&) {}
    void operator()(const SeatLeft& m) {
        out.u8(m.seat);
        out.u8(m.timedOut ? 1 : 0);
        out.u32(m.fromFrame);
        out.u8(m.mayReturn ? 1 : 0);
    }
    void operator()(const SeatHeld& m) {
        out.u8(m.seat);
        out.u32(m.untilFrame);
        out.u8(m.forGood ? 1 : 0);
    }
    void operator()(const SeatBack& m) {
        out.u8(m.seat);
        out.u32(m.atFrame);
    }
    void operator()(const Rejoin& m) {
        writeCode(out, m.code);
        out.u64(m.seatKey);
        out.u32(m.confirmed);
    }
    void operator()(const RoomSeats& m) { out.u8(m.taken); }
    void operator()(const Rejoined& m) {
        writeCode(out, m.code);
        out.u8(m.seats);
        out.u8(m.firstSeat);
        out.u8(m.localSeats);
        // Only the first `seats` entries of the per-seat arrays go out; each seat's turns are
        // followed by how far its turn is certain, or all ones when there is no bound.
        for (int seat = 0; seat < m.seats; ++seat) {
            writeTurns(out, m.turns[seat]);
            out.u32(m.settledUntil[seat].value_or(kNoFrame));
        }
    }
    void operator()(const QuickMatch&) {}
    void operator()(const RoomMembers& m) {
        out.u8(static_cast<std::uint32_t>(m.members.size()));
        for (const RoomMember& member : m.members) {
            out.u8(member.firstSeat);
            out.u8(member.localSeats);
            writeText(out, member.name);
            writeRating(out, member.rating);
            out.u16(member.pingMs);
        }
        out.u8(m.watchers);
    }
    void operator()(const Watch& m) {
        out.u8(m.code ? 1 : 0);
        if (m.code) writeCode(out, *m.code);
    }
    void operator()(const Watching& m) {
        writeCode(out, m.code);
        (*this)(m.start);
        for (int seat = 0; seat < m.start.seats; ++seat) writeTurns(out, m.turns[seat]);
    }
    void operator()(const AskRatings&) {}
    void operator()(const StartEarly&) {}
    void operator()(const Ratings& m) {
        writeRating(out, m.own);
        out.u8(m.first);
        out.u8(m.total);
        out.u8(static_cast<std::uint32_t>(m.rows.size()));
        for (const TopRow& row : m.rows) {
            writeText(out, row.name);
            out.u16(row.rating);
            out.u32(row.matches);
        }
    }
    void operator()(const Ping& m) { out.u32(m.timeMs); }
    void operator()(const Pong& m) { out.u32(m.timeMs); }
    void operator()(const SeatWaiting& m) {
        out.u8(m.seat);
        out.u16(m.handOverMs);
    }
};

// All ones reads as no frame. Any other value above kLastFrame still comes back but clears
// `sound`, which callers carry across several reads and test once.
std::optional<std::uint32_t> readFrame(ByteReader& in, bool& sound) {
    const std::uint32_t frame = in.u32();
    if (frame == kNoFrame) return std::nullopt;
    sound = sound && frame <= kLastFrame;
    return frame;
}

bool seatCount(std::uint8_t seats) { return seats >= kMinSeats && seats <= kMaxSeats; }
bool seat(std::uint8_t index) { return index < kMaxSeats; }

// Refuses more than kMaxComputerTurns turns, any start or end above kLastFrame, and turns that
// wellOrdered rejects; the loop stops at the first unsound turn.
bool readTurns(ByteReader& in, SeatTurns& turns) {
    const std::uint8_t count = in.u8();
    bool sound = count <= kMaxComputerTurns;
    for (int i = 0; sound && i < count && !in.overran(); ++i) {
        const std::uint32_t from = in.u32();
        const std::optional<std::uint32_t> until = readFrame(in, sound);
        sound = sound && from <= kLastFrame;
        turns.push_back(
            {static_cast<std::int32_t>(from), until ? std::optional(static_cast<std::int32_t>(*until)) : std::nullopt});
    }
    return sound && wellOrdered(turns);
}

std::optional<Message> readRejoined(ByteReader& in) {
    Rejoined m;
    m.code = readCode(in);
    m.seats = in.u8();
    m.firstSeat = in.u8();
    m.localSeats = in.u8();
    // The local seats must fit inside the room: with 4 seats, firstSeat 2 and localSeats 2 pass,
    // while firstSeat 3 and localSeats 2 fail.
    bool sound =
        validRoomCode(m.code) && seatCount(m.seats) && m.localSeats >= 1 && m.firstSeat + m.localSeats <= m.seats;
    for (int seat = 0; sound && seat < m.seats && !in.overran(); ++seat) {
        // readTurns' result replaces `sound` and readFrame can only clear it, so a failure in
        // either one ends the loop.
        sound = readTurns(in, m.turns[seat]);
        m.settledUntil[seat] = readFrame(in, sound);
    }
    if (!sound) return std::nullopt;
    return m;
}

std::optional<Message> readRoomMembers(ByteReader& in) {
    RoomMembers m;
    const std::uint8_t count = in.u8();
    // More members than seats is refused before any member is read.
    if (count > kMaxSeats) return std::nullopt;
    for (int i = 0; i < count && !in.overran(); ++i) {
        RoomMember member{in.u8(), in.u8(), {}, {}, 0};
        std::optional<std::string> name = readText(in, kMaxPlayerNameLength);
        if (!name || !readRating(in, member.rating)) return std::nullopt;
        member.name = std::move(*name);
        member.pingMs = in.u16();
        // Checked against kMaxSeats, because this message does not carry the room's own seat
        // count.
        if (member.localSeats < 1 || member.firstSeat + member.localSeats > kMaxSeats) return std::nullopt;
        m.members.push_back(std::move(member));
    }
    m.watchers = in.u8();
    return m;
}

std::optional<Message> readWatching(ByteReader& in) {
    Watching m;
    m.code = readCode(in);
    m.start = MatchStart{in.u32(), in.u8()};
    bool sound = validRoomCode(m.code) && seatCount(m.start.seats);
    for (int seat = 0; sound && seat < m.start.seats && !in.overran(); ++seat) sound = readTurns(in, m.turns[seat]);
    if (!sound) return std::nullopt;
    return m;
}

std::optional<Message> readRatings(ByteReader& in) {
    Ratings m;
    if (!readRating(in, m.own)) return std::nullopt;
    m.first = in.u8();
    m.total = in.u8();
    const std::uint8_t count = in.u8();
    // The page must lie inside the table: with total 45 and first 40, five rows pass and six are
    // refused.
    if (count > kTopRowsPerMessage || m.total > kTopListLength || m.first + count > m.total) return std::nullopt;
    for (int i = 0; i < count && !in.overran(); ++i) {
        std::optional<std::string> name = readText(in, kMaxPlayerNameLength);
        if (!name) return std::nullopt;
        // A braced list evaluates left to right, so the rating is read before the match count, as
        // they were written.
        m.rows.push_back({std::move(*name), in.u16(), in.u32()});
    }
    return m;
}

// Reads the body of a message of `kind`; nothing when it does not hold together.
std::optional<Message> readBody(MessageKind kind, ByteReader& in) {
    switch (kind) {
        case MessageKind::Hello: {
            Hello m;
            m.protocol = in.u16();
            // Another protocol's greeting is read as far as its version,
            // so that the game can be told it plays another one.
            std::optional<std::string> version = readText(in, kMaxVersionLength);
            if (!version) return std::nullopt;
            m.version = std::move(*version);
            m.rulesHash = in.u64();
            // The rest of a foreign greeting is drained so that decodeMessage's check for leftover
            // bytes lets it through.
            if (m.protocol != kProtocolVersion) {
                while (in.remaining() > 0) in.u8();
                return m;
            }
            // Only a greeting of this protocol carries the player's id and name.
            for (std::uint8_t& byte : m.player) byte = in.u8();
            std::optional<std::string> name = readText(in, kMaxPlayerNameLength);
            if (!name) return std::nullopt;
            m.name = std::move(*name);
            return m;
        }
        case MessageKind::CreateRoom: {
            // Braced initialisation evaluates its elements left to right, so seats is read before
            // localSeats, in wire order.
            CreateRoom m{in.u8(), in.u8(), std::nullopt};
            const std::uint8_t withCode = in.u8();
            if (withCode == 1) m.code = readCode(in);
            // localSeats must be 1..seats and the flag must be 0 or 1; a flag of 2 or more leaves
            // the code unread and is refused here.
            if (!seatCount(m.seats) || m.localSeats < 1 || m.localSeats > m.seats || withCode > 1) return std::nullopt;
            if (m.code && !validRoomCode(*m.code)) return std::nullopt;
            return m;
        }
        case MessageKind::JoinRoom: {
            JoinRoom m{readCode(in), in.u8()};
            // A joiner may ask for 1 to kMaxSeats - 1 seats.
            if (!validRoomCode(m.code) || m.localSeats < 1 || m.localSeats >= kMaxSeats) return std::nullopt;
            return m;
        }
        case MessageKind::RoomJoined: {
            // seatKey is left 0 in the braces and read afterwards, so on the wire it follows
            // localSeats.
            RoomJoined m{readCode(in), in.u8(), in.u8(), in.u8(), 0};
            m.seatKey = in.u64();
            if (!validRoomCode(m.code) || !seatCount(m.seats) || m.localSeats < 1 ||
                m.firstSeat + m.localSeats > m.seats)
                return std::nullopt;
            return m;
        }
        case MessageKind::Refused: {
            const std::uint8_t reason = in.u8();
            // Zero and any value past the last Refusal are refused, so the cast below always names
            // an enumerator.
            if (reason < 1 || reason > kLastRefusal) return std::nullopt;
            return Refused{static_cast<Refusal>(reason)};
        }
        case MessageKind::MatchStart: {
            MatchStart m{in.u32(), in.u8()};
            if (!seatCount(m.seats)) return std::nullopt;
            return m;
        }
        case MessageKind::Inputs: {
            Inputs m;
            m.seat = in.u8();
            m.ackFrame = in.u32();
            m.firstFrame = in.u32();
            if (!seat(m.seat) || !readInputs(in, m.inputs)) return std::nullopt;
            return m;
        }
        case MessageKind::Checksum: {
            Checksum m{in.u8(), in.u32(), in.u64()};
            if (!seat(m.seat)) return std::nullopt;
            return m;
        }
        // Bodiless kinds read nothing, so any byte after their kind byte makes decodeMessage
        // refuse them.
        case MessageKind::Leave: return Leave{};
        case MessageKind::SeatLeft: {
            SeatLeft m{in.u8(), false, 0, false};
            const std::uint8_t timedOut = in.u8();
            m.fromFrame = in.u32();
            const std::uint8_t mayReturn = in.u8();
            if (!seat(m.seat) || timedOut > 1 || mayReturn > 1) return std::nullopt;
            m.timedOut = timedOut == 1;
            m.mayReturn = mayReturn == 1;
            return m;
        }
        case MessageKind::Ping: return Ping{in.u32()};
        case MessageKind::Pong: return Pong{in.u32()};
        case MessageKind::SeatWaiting: {
            SeatWaiting m{in.u8(), in.u16()};
            if (!seat(m.seat)) return std::nullopt;
            return m;
        }
        case MessageKind::SeatHeld: {
            SeatHeld m{in.u8(), in.u32(), false};
            const std::uint8_t forGood = in.u8();
            if (!seat(m.seat) || forGood > 1) return std::nullopt;
            m.forGood = forGood == 1;
            return m;
        }
        case MessageKind::SeatBack: {
            SeatBack m{in.u8(), in.u32()};
            if (!seat(m.seat)) return std::nullopt;
            return m;
        }
        case MessageKind::Rejoin: {
            Rejoin m{readCode(in), in.u64(), in.u32()};
            if (!validRoomCode(m.code)) return std::nullopt;
            return m;
        }
        case MessageKind::Rejoined: return readRejoined(in);
        case MessageKind::RoomSeats: {
            RoomSeats m{in.u8()};
            if (m.taken < 1 || m.taken > kMaxSeats) return std::nullopt;
            return m;
        }
        case MessageKind::QuickMatch: return QuickMatch{};
        case MessageKind::RoomMembers: return readRoomMembers(in);
        case MessageKind::Watch: {
            Watch m;
            const std::uint8_t withCode = in.u8();
            if (withCode == 1) m.code = readCode(in);
            if (withCode > 1 || (m.code && !validRoomCode(*m.code))) return std::nullopt;
            return m;
        }
        case MessageKind::Watching: return readWatching(in);
        case MessageKind::AskRatings: return AskRatings{};
        case MessageKind::Ratings: return readRatings(in);
        case MessageKind::StartEarly: return StartEarly{};
    }
    // Reached only for a kind value that has no case above.
    return std::nullopt;
}

}  // namespace

// A value outside the enum, possible through a cast, falls through to the general sentence.
std::string refusalText(Refusal refusal) {
    switch (refusal) {
        case Refusal::OtherVersion: return "The server plays another version of Morvane.";
        case Refusal::OtherRules: return "The server plays with other rule tables.";
        case Refusal::NoSuchRoom: return "There is no room with that code.";
        case Refusal::RoomFull: return "That room is full.";
        case Refusal::ServerFull: return "The server is full; try again later.";
        case Refusal::BadRequest: return "The server did not understand the game.";
        case Refusal::CodeTaken: return "A room with that code is open already.";
        case Refusal::RoomClosed: return "A player left before the match began; the room is closed.";
        case Refusal::ShuttingDown: return "The server is shutting down.";
        case Refusal::HeldOff: return "The server holds off your address for a while; try again in a few minutes.";
        case Refusal::Idle: return "The server let you go after a minute without a room.";
        case Refusal::OutOfStep: return "Your game went out of step with the server's; a computer plays your seat on.";
        case Refusal::Silent: return "Your inputs stopped reaching the server; a computer plays your seat on.";
        case Refusal::SeatGone: return "Your seat could not be kept for you; a computer plays it on.";
        case Refusal::MatchBegun: return "The match in that room has begun.";
        case Refusal::NoLiveMatch: return "No match is being played on the server now.";
        case Refusal::RoomWatched: return "That match has all the spectators it takes.";
        case Refusal::Unrated: return "Quick match needs your player key, which could not be read.";
    }
    return "The server refused.";
}

// Each of the code's kRoomCodeLength characters must be one of kRoomCodeLetters.
bool validRoomCode(const RoomCode& code) {
    for (char c : code)
        if (kRoomCodeLetters.find(c) == std::string_view::npos) return false;
    return true;
}

// The kind byte is the variant's index, which the header's static_asserts keep equal to
// MessageKind; the writer's bytes are then copied into a vector.
std::vector<std::uint8_t> encodeMessage(const Message& message) {
    ByteWriter out;
    out.u8(static_cast<std::uint8_t>(messageKind(message)));
    std::visit(Encoder{out}, message);
    const std::string& bytes = out.bytes();
    return {bytes.begin(), bytes.end()};
}

// Refused when even the kind byte is missing or lies past kLastMessageKind, and, after the body,
// when the reader overran or bytes remain.
std::optional<Message> decodeMessage(std::span<const std::uint8_t> bytes) {
    ByteReader in(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const std::uint8_t kind = in.u8();
    if (in.overran() || kind > kLastMessageKind) return std::nullopt;
    std::optional<Message> message = readBody(static_cast<MessageKind>(kind), in);
    if (!message || in.overran() || in.remaining() != 0) return std::nullopt;
    return message;
}

}  // namespace morvane
