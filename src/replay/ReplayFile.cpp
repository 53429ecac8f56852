// Layout (all numbers little-endian):
//   "MORVRPLY"                      magic word, 8 bytes
//   u16 format version, u16 game version, u8 kind
//   u32 generator state before the first piece, u32 seed tick count
//   u64 rule files hash, i64 date (seconds since 1970 UTC)
//   i32 score, i32 level, i32 time (frames), 4 x u8 versus wins
//   i32 input frame count; per set of keys (2): 15 x u16 history;
//   per pad (4): u8 present, u8 player, u16 held, 15 x u16 history
//   board carry: 10 x (i32 kind, i32 rolls), i32 gravity timer, i32 lock timer
//   u32 frame count, u32 bytes of runs
//   runs: varint length, u8 flags (bits 0-3 pads present, bit 4 held by the
//       pause), u8 mask of the values that are not 0, then those as varints
//       in this order: both key sets' held bits, both key sets' downs, the
//       held bits of pads 0..3
//   u32 checksum: the low half of FNV-1a 64 over every byte before it
// Version 3 is written for a match played online and keeps the same fields
// up to the versus wins; what follows them is one input record per seat:
//   u8 seats (2..4), 4 x u32 frame a computer took the seat (all ones: never)
//   u32 frame count; per seat played: u32 bytes of runs, then the runs
//       (varint length, u8 held, u8 taps)
//   u32 checksum, as above
// Version 4 is written for a match online in which a player came back into a
// seat; instead of the 4 x u32 after the seats it holds, per seat played:
//   u8 computer turns (0..4), then per turn u32 first frame, u32 first frame
//   back (all ones: never)
// Version 5 is written for every game that knows its final state, played
// here or online; after the versus wins it holds
//   u64 the game's checksum after its last recorded frame
//   u8 0 for a game played here, then the fields of version 2 from the input
//       frame count on; or 1 for a match online, then those of version 4
//       from the seats on
// A replay without a final checksum (read from an older file) is written in
// the version it came from, so older files stay as they were.
#include "replay/ReplayFile.h"

#include <array>

#include "core/TextFile.h"
#include "replay/ByteCoding.h"
#include "replay/RulesHash.h"

namespace morvane {

namespace {

constexpr std::string_view kMagic = "MORVRPLY";
constexpr std::size_t kChecksumBytes = 4;
constexpr std::uint32_t kNoPlayer = 0xFF;  // a pad set up to play for nobody
constexpr int kLastKind = static_cast<int>(ReplayKind::Versus);
// Even with every frame a run of its own, the longest replay takes less
// (under 30 bytes a run); a larger file is not read.
constexpr std::size_t kMaxReplayFileBytes = 32u << 20;

std::uint32_t checksum(std::string_view bytes) { return static_cast<std::uint32_t>(hashBytes(bytes)); }

std::uint32_t playerByte(int player) {
    return player >= 0 && player < static_cast<int>(kNoPlayer) ? static_cast<std::uint32_t>(player) : kNoPlayer;
}

void writeHistory(ByteWriter& out, const ButtonHistory& history) {
    for (const int bits : history) out.u16(static_cast<std::uint32_t>(bits));
}

void readHistory(ByteReader& in, ButtonHistory& history) {
    for (int& bits : history) bits = in.u16();
}

void writeCarry(ByteWriter& out, const InputCarry& carry) {
    out.i32(carry.frameCount);
    for (const ButtonHistory& history : carry.keyHistory) writeHistory(out, history);
    for (const SourceCarry& pad : carry.pads) {
        out.u8(pad.present ? 1 : 0);
        out.u8(playerByte(pad.player));
        out.u16(static_cast<std::uint32_t>(pad.held));
        writeHistory(out, pad.history);
    }
}

// False when a value is out of its range.
bool readCarry(ByteReader& in, InputCarry& carry) {
    carry.frameCount = in.i32();
    bool sound = carry.frameCount >= 0;
    for (ButtonHistory& history : carry.keyHistory) readHistory(in, history);
    for (SourceCarry& pad : carry.pads) {
        const std::uint8_t present = in.u8();
        sound = sound && present <= 1;
        pad.present = present == 1;
        pad.player = in.u8();
        pad.held = in.u16();
        readHistory(in, pad.history);
    }
    return sound;
}

void writeBoard(ByteWriter& out, const BoardCarry& board) {
    for (const RandomizerSlot& slot : board.randomizer) {
        out.i32(slot.kind);
        out.i32(slot.count);
    }
    out.i32(board.gravityTimer);
    out.i32(board.lockTimer);
}

// A roll count at or past its kind's threshold would never deal that kind.
bool readBoard(ByteReader& in, BoardCarry& board) {
    bool sound = true;
    for (RandomizerSlot& slot : board.randomizer) {
        slot.kind = in.i32();
        slot.count = in.i32();
        sound = sound && slot.kind >= 0 && slot.kind < kPieceKinds && slot.count >= 0 &&
                slot.count < PieceRandomizer::threshold(slot.kind);
    }
    board.gravityTimer = in.i32();
    board.lockTimer = in.i32();
    return sound && board.gravityTimer >= 0 && board.lockTimer >= 0;
}

constexpr std::uint32_t kHeldByPause = 1u << kMaxPads;
constexpr std::uint64_t kMaxBits = 0xFFFF;

// The values of one frame in the order of the runs' mask bits: both key
// sets' held bits, both key sets' downs, then pads 0..3.
constexpr int kFrameValues = 2 * kKeyboards + kMaxPads;

std::array<std::uint16_t*, kFrameValues> frameValues(RawButtons& raw) {
    return {&raw.keysHeld[0], &raw.keysHeld[1], &raw.keysDown[0], &raw.keysDown[1],
            &raw.padHeld[0],  &raw.padHeld[1],  &raw.padHeld[2],  &raw.padHeld[3]};
}

// Most values of a frame are 0 (keys not used, pads absent): only the others
// are stored, after a byte that says which they are.
void writeRuns(ByteWriter& out, const Replay& replay) {
    const std::vector<ReplayFrame>& frames = replay.frames;
    for (std::size_t start = 0; start < frames.size();) {
        std::size_t end = start + 1;
        while (end < frames.size() && frames[end] == frames[start]) ++end;
        out.varint(end - start);
        RawButtons raw = frames[start].input;
        out.u8(raw.padsPresent | (frames[start].sceneHeld ? kHeldByPause : 0));
        const std::array<std::uint16_t*, kFrameValues> values = frameValues(raw);
        std::uint32_t mask = 0;
        for (int v = 0; v < kFrameValues; ++v)
            if (*values[v] != 0) mask |= 1u << v;
        out.u8(mask);
        for (int v = 0; v < kFrameValues; ++v)
            if (*values[v] != 0) out.varint(*values[v]);
        start = end;
    }
}

// One run: its length and its frame; false when a value is out of its range
// or the bytes end inside it.
bool readRun(ByteReader& in, std::uint64_t& length, ReplayFrame& frame) {
    length = in.varint();
    const std::uint8_t flags = in.u8();
    const std::uint8_t mask = in.u8();
    frame = ReplayFrame{};
    frame.sceneHeld = (flags & kHeldByPause) != 0;
    RawButtons& raw = frame.input;
    raw.padsPresent = static_cast<std::uint8_t>(flags & (kHeldByPause - 1));
    bool sound = flags <= (kHeldByPause | (kHeldByPause - 1));
    const std::array<std::uint16_t*, kFrameValues> values = frameValues(raw);
    for (int v = 0; v < kFrameValues; ++v) {
        if ((mask & (1u << v)) == 0) continue;
        const std::uint64_t value = in.varint();
        sound = sound && value != 0 && value <= kMaxBits;
        *values[v] = static_cast<std::uint16_t>(value);
    }
    // A pad that is not there holds nothing.
    sound = sound && (mask >> (2 * kKeyboards) & ~raw.padsPresent) == 0;
    return sound && !in.overran() && length != 0;
}

// The runs are read twice: first to check that they add up to the header's
// frame count, so that memory is only ever taken for frames the file holds.
bool readRuns(std::string_view runs, std::uint32_t frameCount, Replay& replay) {
    std::uint64_t total = 0;
    std::uint64_t length = 0;
    ReplayFrame frame;
    for (ByteReader in(runs); in.remaining() > 0; total += length)
        if (!readRun(in, length, frame) || length > frameCount - total) return false;
    if (total != frameCount) return false;
    replay.frames.reserve(frameCount);
    for (ByteReader in(runs); in.remaining() > 0;) {
        readRun(in, length, frame);
        replay.frames.insert(replay.frames.end(), length, frame);
    }
    return true;
}

std::optional<Replay> fail(ReplayError& error, ReplayProblem problem, std::string what) {
    error = {problem, std::move(what)};
    return std::nullopt;
}

constexpr std::uint32_t kNever = 0xFFFFFFFF;  // a seat its player kept to the end

void writeHeader(ByteWriter& out, const Replay& replay, std::uint16_t format) {
    out.bytes().append(kMagic);
    out.u16(format);
    out.u16(replay.gameVersion);
    out.u8(static_cast<std::uint32_t>(replay.kind));
    out.u32(replay.randomBefore);
    out.u32(replay.seedTicks);
    out.u64(replay.rulesHash);
    out.i64(replay.date);
    out.i32(replay.outcome.score);
    out.i32(replay.outcome.level);
    out.i32(replay.outcome.time);
    for (const std::uint8_t wins : replay.outcome.wins) out.u8(wins);
}

// The fields after the format version; the kind is checked by the caller.
void readHeader(ByteReader& in, Replay& replay) {
    replay.gameVersion = in.u16();
    replay.kind = static_cast<ReplayKind>(in.u8());
    replay.randomBefore = in.u32();
    replay.seedTicks = in.u32();
    replay.rulesHash = in.u64();
    replay.date = in.i64();
    replay.outcome.score = in.i32();
    replay.outcome.level = in.i32();
    replay.outcome.time = in.i32();
    for (std::uint8_t& wins : replay.outcome.wins) wins = in.u8();
}

void writeLocalBody(ByteWriter& out, const Replay& replay) {
    writeCarry(out, replay.carry);
    writeBoard(out, replay.board);
    out.u32(static_cast<std::uint32_t>(replay.frames.size()));
    ByteWriter runs;
    writeRuns(runs, replay);
    out.u32(static_cast<std::uint32_t>(runs.bytes().size()));
    out.bytes().append(runs.bytes());
}

void writeSeatRuns(ByteWriter& out, const SeatStreams& streams, int seat) {
    const auto& frames = streams.frames;
    for (std::size_t start = 0; start < frames.size();) {
        std::size_t end = start + 1;
        while (end < frames.size() && frames[end][seat] == frames[start][seat]) ++end;
        out.varint(end - start);
        out.u8(frames[start][seat].held);
        out.u8(frames[start][seat].taps);
        start = end;
    }
}

// Version 3 holds at most one turn per seat, without an end.
bool withoutReturns(const SeatStreams& streams) {
    for (const SeatTurns& turns : streams.computerTurns)
        if (turns.size() > 1 || (turns.size() == 1 && turns[0].until)) return false;
    return true;
}

// Version 3's one start per seat, or the lists of every later version.
void writeOnlineBody(ByteWriter& out, const SeatStreams& streams, bool turnLists) {
    out.u8(streams.seats);
    if (!turnLists) {
        for (const SeatTurns& turns : streams.computerTurns)
            out.u32(turns.empty() ? kNever : static_cast<std::uint32_t>(turns[0].from));
    } else {
        for (int seat = 0; seat < streams.seats; ++seat) {
            out.u8(static_cast<std::uint32_t>(streams.computerTurns[seat].size()));
            for (const ComputerTurn& turn : streams.computerTurns[seat]) {
                out.u32(static_cast<std::uint32_t>(turn.from));
                out.u32(turn.until ? static_cast<std::uint32_t>(*turn.until) : kNever);
            }
        }
    }
    out.u32(static_cast<std::uint32_t>(streams.frames.size()));
    for (int seat = 0; seat < streams.seats; ++seat) {
        ByteWriter runs;
        writeSeatRuns(runs, streams, seat);
        out.u32(static_cast<std::uint32_t>(runs.bytes().size()));
        out.bytes().append(runs.bytes());
    }
}

std::optional<Replay> tooLong(ReplayError& error) {
    return fail(
        error, ReplayProblem::TooLong,
        "the replay is longer than " + std::to_string(kMaxReplayHours) + " hours, which this game does not play");
}

std::optional<Replay> damaged(ReplayError& error) {
    return fail(error, ReplayProblem::Damaged, "the replay file is damaged (its contents do not add up)");
}

std::optional<Replay> cutShort(ReplayError& error) {
    return fail(error, ReplayProblem::Truncated, "the replay file is cut short");
}

std::optional<Replay> badChecksum(ReplayError& error) {
    return fail(error, ReplayProblem::Damaged, "the replay file is damaged (its checksum does not match)");
}

// `in` stands after the header; `bytes` is the whole file.
std::optional<Replay> decodeLocalBody(std::string_view bytes, ByteReader& in, Replay replay, ReplayError& error) {
    const bool carrySound = readCarry(in, replay.carry) && readBoard(in, replay.board);
    const std::uint32_t frameCount = in.u32();
    const std::uint32_t runBytes = in.u32();
    if (in.overran() || in.remaining() < std::size_t{runBytes} + kChecksumBytes) return cutShort(error);
    const std::size_t runsStart = kMagic.size() + in.position();
    const std::string_view runs = bytes.substr(runsStart, runBytes);
    ByteReader tail(bytes.substr(runsStart + runBytes));
    const std::uint32_t stored = tail.u32();
    if (stored != checksum(bytes.substr(0, runsStart + runBytes)) || tail.remaining() != 0) return badChecksum(error);
    if (frameCount > kMaxReplayFrames) return tooLong(error);
    if (static_cast<int>(replay.kind) > kLastKind || !carrySound || !readRuns(runs, frameCount, replay))
        return damaged(error);
    return replay;
}

// One seat's runs, read twice as the local runs are: first to check that
// they add up to the frame count, then into the frames already sized.
bool readSeatRuns(std::string_view runs, int seat, SeatStreams& streams) {
    const std::uint64_t frameCount = streams.frames.size();
    std::uint64_t total = 0;
    for (ByteReader in(runs); in.remaining() > 0;) {
        const std::uint64_t length = in.varint();
        in.u8();
        in.u8();
        if (in.overran() || length == 0 || length > frameCount - total) return false;
        total += length;
    }
    if (total != frameCount) return false;
    std::size_t frame = 0;
    for (ByteReader in(runs); in.remaining() > 0;) {
        const std::uint64_t length = in.varint();
        const WireInput input{in.u8(), in.u8()};
        for (std::uint64_t i = 0; i < length; ++i) streams.frames[frame++][seat] = input;
    }
    return true;
}

// The whole file's checksum is checked first: the seats' runs follow one
// another, so there is no single span to check before reading them.
// Each seat's turns: version 3's one start per seat, or the later lists.
bool readTurns(ByteReader& body, std::uint16_t format, SeatStreams& streams) {
    if (format == kOnlineReplayFormatVersion) {
        for (SeatTurns& turns : streams.computerTurns)
            if (const std::uint32_t frame = body.u32(); frame != kNever)
                turns.push_back({static_cast<std::int32_t>(frame), std::nullopt});
        return true;
    }
    for (int seat = 0; seat < streams.seats && seat < kMaxPlayers; ++seat) {
        const std::uint8_t count = body.u8();
        if (count > kMaxComputerTurns) return false;
        for (int i = 0; i < count; ++i) {
            const std::uint32_t from = body.u32();
            const std::uint32_t until = body.u32();
            if (from > kMaxReplayFrames || (until != kNever && until > kMaxReplayFrames)) return false;
            streams.computerTurns[seat].push_back(
                {static_cast<std::int32_t>(from),
                 until == kNever ? std::nullopt : std::optional(static_cast<std::int32_t>(until))});
        }
        if (!wellOrdered(streams.computerTurns[seat])) return false;
    }
    return true;
}

std::optional<Replay> decodeOnlineBody(std::string_view bytes, ByteReader& in, Replay replay, ReplayError& error,
                                       std::uint16_t format) {
    if (in.overran() || in.remaining() < kChecksumBytes) return cutShort(error);
    const std::string_view signedBytes = bytes.substr(0, bytes.size() - kChecksumBytes);
    if (ByteReader(bytes.substr(signedBytes.size())).u32() != checksum(signedBytes)) return badChecksum(error);
    ByteReader body(signedBytes.substr(kMagic.size() + in.position()));
    SeatStreams streams;
    streams.seats = body.u8();
    bool sound = readTurns(body, format, streams);
    const std::uint32_t frameCount = body.u32();
    if (body.overran()) return damaged(error);
    if (frameCount > kMaxReplayFrames) return tooLong(error);
    sound = sound && replay.kind == ReplayKind::Versus && streams.seats >= 2 && streams.seats <= kMaxPlayers;
    for (const SeatTurns& turns : streams.computerTurns)
        for (const ComputerTurn& turn : turns) sound = sound && static_cast<std::uint32_t>(turn.from) <= frameCount;
    if (!sound) return damaged(error);
    std::vector<std::string_view> seatRuns;
    for (int seat = 0; seat < streams.seats; ++seat) {
        const std::uint32_t runBytes = body.u32();
        if (body.overran() || body.remaining() < runBytes) return damaged(error);
        seatRuns.push_back(signedBytes.substr(signedBytes.size() - body.remaining(), runBytes));
        body = ByteReader(signedBytes.substr(signedBytes.size() - body.remaining() + runBytes));
    }
    if (body.remaining() != 0) return damaged(error);
    streams.frames.resize(frameCount);
    for (int seat = 0; seat < streams.seats; ++seat)
        if (!readSeatRuns(seatRuns[seat], seat, streams)) return damaged(error);
    replay.online = std::move(streams);
    return replay;
}

std::uint16_t formatFor(const Replay& replay) {
    if (replay.finalChecksum) return kFinalStateReplayFormatVersion;
    if (!replay.online) return kReplayFormatVersion;
    return withoutReturns(*replay.online) ? kOnlineReplayFormatVersion : kReturnsReplayFormatVersion;
}

constexpr std::uint8_t kPlayedHere = 0;
constexpr std::uint8_t kPlayedOnline = 1;

// Version 5's final state and the kind of body that follows; false when the
// body byte is neither.
bool readFinalState(ByteReader& in, Replay& replay, bool& online) {
    replay.finalChecksum = in.u64();
    const std::uint8_t body = in.u8();
    online = body == kPlayedOnline;
    return body <= kPlayedOnline;
}

}  // namespace

std::string encodeReplay(const Replay& replay) {
    ByteWriter out;
    const std::uint16_t format = formatFor(replay);
    writeHeader(out, replay, format);
    if (replay.finalChecksum) {
        out.u64(*replay.finalChecksum);
        out.u8(replay.online ? kPlayedOnline : kPlayedHere);
    }
    if (replay.online)
        writeOnlineBody(out, *replay.online, format != kOnlineReplayFormatVersion);
    else
        writeLocalBody(out, replay);
    out.u32(checksum(out.bytes()));
    return std::move(out.bytes());
}

std::optional<Replay> decodeReplay(std::string_view bytes, ReplayError& error) {
    if (bytes.substr(0, kMagic.size()) != kMagic.substr(0, bytes.size()))
        return fail(error, ReplayProblem::NotAReplay, "not a replay file");
    ByteReader in(bytes.substr(std::min(kMagic.size(), bytes.size())));
    const std::uint16_t format = in.u16();
    if (in.overran()) return cutShort(error);
    if (format < kReplayFormatVersion || format > kFinalStateReplayFormatVersion)
        return fail(error, ReplayProblem::OtherFormat,
                    "the replay file has format version " + std::to_string(format) + "; this game reads versions " +
                        std::to_string(kReplayFormatVersion) + " to " + std::to_string(kFinalStateReplayFormatVersion));
    Replay replay;
    readHeader(in, replay);
    bool online = format != kReplayFormatVersion;
    if (format == kFinalStateReplayFormatVersion) {
        const bool sound = readFinalState(in, replay, online);
        if (in.overran()) return cutShort(error);
        if (!sound) return damaged(error);
    }
    return online ? decodeOnlineBody(bytes, in, std::move(replay), error, format)
                  : decodeLocalBody(bytes, in, std::move(replay), error);
}

std::optional<Replay> loadReplay(const std::string& path, const std::string& dataFolder, ReplayError& error) {
    int readError = 0;
    const std::optional<std::string> bytes = readTextFile(path, kMaxReplayFileBytes, readError);
    if (!bytes) return fail(error, ReplayProblem::Unreadable, "cannot be read: " + readProblem(readError));
    std::optional<Replay> replay = decodeReplay(*bytes, error);
    if (replay && replay->rulesHash != hashRuleFiles(dataFolder))
        return fail(error, ReplayProblem::RulesDiffer,
                    "the replay was played with other rule files than those in " + dataFolder);
    return replay;
}

bool saveReplay(const std::string& path, const Replay& replay, const BeforeReplace& beforeReplace) {
    return replaceTextFile(path, encodeReplay(replay), "replay", beforeReplace);
}

}  // namespace morvane
