/*
 * Generates one music track as an eight-bar loop. styleFor gives each track an arrangement: tempo,
 * chord per bar, note densities, drum bit masks and lead kind. Band lays the pad, bass, arpeggio,
 * drums and lead of each bar in turn into one buffer sized to exactly eight bars, then finishLoop
 * brings it to kLoopPeak. The melody's choices come from a generator seeded by the style and
 * shared across bars in order, so the same track always gives the same loop.
 */
#include "Music.h"

#include <algorithm>
#include <array>

namespace soundgen {

namespace {

using morvane::MusicTrack;

constexpr int kBars = 8;
constexpr int kStepsPerBar = 16;  // sixteenth notes
// A2 is two octaves, 24 semitones, below A4.
constexpr int kA2 = -24;          // semitones from A4
constexpr double kLoopPeak = 0.6;

struct Chord {
    int root;  // semitones above A
    bool minor;
};

enum class Lead { None, Melody, Alarm };

// A track's arrangement. Drum patterns are bit masks over the sixteen steps
// of a bar (bit n: step n).
struct Style {
    double bpm;
    std::array<Chord, kBars> chords;
    int bassNotesPerBar;  // 4, 8 or 16
    int arpNotesPerBar;   // 0, 8 or 16
    std::uint16_t kick;
    std::uint16_t snare;
    std::uint16_t hats;
    Lead lead;
    double leadDensity;  // 0..1: how many eighths the melody plays
    std::uint32_t seed;  // the melody's choices
};

// Sets bit n for each listed step, e.g. {4, 12} sets bits 4 and 12, giving 0x1010.
constexpr std::uint16_t steps(std::initializer_list<int> list) {
    std::uint16_t mask = 0;
    for (int step : list) mask = static_cast<std::uint16_t>(mask | (1u << step));
    return mask;
}

// 0x5555 has bits 0, 2, … 14 set: the eight eighth-note steps of a bar.
constexpr std::uint16_t kEighths = 0x5555;
constexpr std::uint16_t kSixteenths = 0xFFFF;
constexpr std::uint16_t kOffbeats = steps({4, 12});
constexpr std::uint16_t kFourOnFloor = steps({0, 4, 8, 12});
// The same mask as kOffbeats; the two names only tell its role apart.
constexpr std::uint16_t kBackbeat = steps({4, 12});

// Values are given in Style's field order: bpm, chords, bass and arpeggio notes per bar, kick,
// snare and hat masks, lead, lead density, seed.
Style styleFor(MusicTrack track) {
    switch (track) {
        case MusicTrack::Title:
            return {100,
                    {{{0, true}, {8, false}, {3, false}, {10, false}, {0, true}, {8, false}, {3, false}, {7, false}}},
                    4,
                    8,
                    steps({0, 8}),
                    0,
                    kOffbeats,
                    Lead::Melody,
                    0.3,
                    11};
        case MusicTrack::GameCalm:
            return {118,
                    {{{5, true}, {1, false}, {8, false}, {3, false}, {5, true}, {1, false}, {8, false}, {3, false}}},
                    8,
                    8,
                    steps({0, 8}),
                    0,
                    kEighths,
                    Lead::Melody,
                    0.35,
                    23};
        case MusicTrack::GameDriving:
            return {134,
                    {{{7, true}, {3, false}, {10, false}, {5, false}, {7, true}, {3, false}, {10, false}, {2, true}}},
                    8,
                    16,
                    kFourOnFloor,
                    kBackbeat,
                    kEighths,
                    Lead::Melody,
                    0.5,
                    37};
        case MusicTrack::GameUrgent:
            return {156,
                    {{{0, true}, {8, false}, {10, false}, {7, true}, {0, true}, {8, false}, {10, false}, {7, false}}},
                    16,
                    16,
                    steps({0, 4, 8, 12, 14}),
                    kBackbeat,
                    kSixteenths,
                    Lead::Melody,
                    0.6,
                    41};
        // The alarm lead ignores leadDensity, so its 0 has no effect.
        case MusicTrack::GameDanger:
            return {156,
                    {{{0, true}, {1, false}, {0, true}, {1, false}, {0, true}, {1, false}, {6, true}, {7, false}}},
                    16,
                    16,
                    kFourOnFloor,
                    steps({4, 12, 15}),
                    kSixteenths,
                    Lead::Alarm,
                    0,
                    53};
        // All three drum masks are 0, so this track has no drums.
        case MusicTrack::Result:
            return {
                88,   {{{3, false}, {0, true}, {8, false}, {10, false}, {3, false}, {0, true}, {5, true}, {10, false}}},
                4,    8,
                0,    0,
                0,    Lead::Melody,
                0.25, 61};
        case MusicTrack::Versus:
            return {146,
                    {{{10, true}, {6, false}, {1, false}, {8, false}, {10, true}, {6, false}, {1, false}, {8, false}}},
                    8,
                    16,
                    steps({0, 6, 8, 14}),
                    kBackbeat,
                    kEighths,
                    Lead::Melody,
                    0.5,
                    67};
        case MusicTrack::None: break;
    }
    return {};
}

class Band {
public:
    // Four steps per beat: at 100 bpm a step is 0.15 s and the 128-step loop is 19.2 s long.
    Band(const Style& style) : style_(style), stepSeconds_(60.0 / style.bpm / 4) {
        loop_.assign(toSamples(stepSeconds_ * kStepsPerBar * kBars), 0.0f);
    }

    Samples play() {
        // The generator is made fresh on each call, so the melody repeats exactly.
        Noise melody(style_.seed);
        for (int bar = 0; bar < kBars; ++bar) {
            const Chord& chord = style_.chords[bar];
            pad(bar, chord);
            bass(bar, chord);
            arpeggio(bar, chord);
            drums(bar);
            lead(bar, chord, melody);
        }
        finishLoop(loop_, kLoopPeak);
        return loop_;
    }

private:
    // Sample positions come from the step count, so the loop has no drift.
    void note(int step, const Tone& tone, std::uint32_t seed = 1) {
        addTone(loop_, toSamples(stepSeconds_ * step), tone, true, seed);
    }

    static int chordTone(const Chord& chord, int index) {
        constexpr std::array<int, 4> kMajor = {0, 4, 7, 12};
        constexpr std::array<int, 4> kMinor = {0, 3, 7, 12};
        // Index 4 and up wraps into higher octaves, e.g. index 6 of a major chord is root + 7 + 12
        // = root + 19; indexes 3 and 4 give the same pitch.
        return chord.root + (chord.minor ? kMinor : kMajor)[index % 4] + 12 * (index / 4);
    }

    void pad(int bar, const Chord& chord) {
        // Root, third and fifth, one octave above A2, each struck at the bar's first step.
        for (int index = 0; index < 3; ++index) {
            Tone tone;
            tone.wave = Wave::Saw;
            tone.startHz = tone.endHz = noteHz(kA2 + 12 + chordTone(chord, index));
            tone.seconds = stepSeconds_ * (kStepsPerBar + 4);  // rings into the next bar
            tone.attack = stepSeconds_ * 3;
            tone.decay = stepSeconds_ * 24;
            tone.gain = 0.09;
            tone.lowpassHz = 1400;
            tone.maxHarmonics = 12;
            tone.vibratoHz = 4.5 + index * 0.7;  // a slow chorus
            tone.vibratoDepth = 0.002;
            note(bar * kStepsPerBar, tone);
        }
    }

    void bass(int bar, const Chord& chord) {
        // The notes per bar must divide 16: 4 gives 4-step notes, 8 gives 2, 16 gives 1.
        const int length = kStepsPerBar / style_.bassNotesPerBar;
        for (int n = 0; n < style_.bassNotesPerBar; ++n) {
            // Eighth-note bass jumps to the octave on the off-beats.
            const int octave = (style_.bassNotesPerBar >= 8 && n % 2 == 1) ? 12 : 0;
            Tone tone;
            tone.wave = Wave::Square;
            tone.startHz = tone.endHz = noteHz(kA2 - 12 + chord.root + octave);
            // Each note lasts 90% of its slot, leaving a short gap before the next.
            tone.seconds = stepSeconds_ * length * 0.9;
            tone.decay = stepSeconds_ * 2.5;
            tone.gain = 0.35;
            tone.lowpassHz = 700;
            tone.maxHarmonics = 15;
            note(bar * kStepsPerBar + n * length, tone);
        }
    }

    void arpeggio(int bar, const Chord& chord) {
        if (style_.arpNotesPerBar == 0) return;
        const int length = kStepsPerBar / style_.arpNotesPerBar;
        // Walks up the chord tones and back down; with 16 notes a bar the eight-step pattern plays
        // twice.
        constexpr std::array<int, 8> kPattern = {0, 1, 2, 3, 4, 3, 2, 1};
        for (int n = 0; n < style_.arpNotesPerBar; ++n) {
            Tone tone;
            tone.wave = Wave::Square;
            tone.startHz = tone.endHz = noteHz(kA2 + 24 + chordTone(chord, kPattern[n % 8]));
            tone.seconds = stepSeconds_ * length;
            tone.decay = 0.07;
            tone.gain = 0.12;
            tone.lowpassHz = 3500;
            tone.maxHarmonics = 9;
            note(bar * kStepsPerBar + n * length, tone);
        }
    }

    void drums(int bar) {
        for (int step = 0; step < kStepsPerBar; ++step) {
            const int at = bar * kStepsPerBar + step;
            // Bit step of each mask decides whether that drum hits on this step.
            if (style_.kick & (1u << step)) {
                Tone kick;
                kick.startHz = 130;
                kick.endHz = 42;
                kick.seconds = 0.16;
                kick.decay = 0.07;
                kick.gain = 0.7;
                note(at, kick);
            }
            if (style_.snare & (1u << step)) {
                Tone body;
                body.wave = Wave::Triangle;
                body.startHz = body.endHz = 190;
                body.seconds = 0.1;
                body.decay = 0.04;
                body.gain = 0.25;
                note(at, body);
                // The snare noise seed changes with the step, so hits on different steps differ,
                // while every hat uses seed 7.
                note(at, noiseHit(0.14, 5000, 0.05, 0.35), 101 + step);
            }
            // Hats on each quarter-note step are accented, 0.1 against 0.07.
            if (style_.hats & (1u << step)) note(at, noiseHit(0.035, 9000, 0.01, step % 4 == 0 ? 0.1 : 0.07), 7);
        }
    }

    static Tone noiseHit(double seconds, double lowpassHz, double decay, double gain) {
        Tone tone;
        tone.wave = Wave::Noise;
        tone.seconds = seconds;
        tone.lowpassHz = lowpassHz;
        tone.decay = decay;
        tone.gain = gain;
        tone.attack = 0.001;
        return tone;
    }

    // The melody walks over the chord's tones in eighths, choosing from the
    // track's own generator; the alarm is a tritone that pulses in quarters.
    void lead(int bar, const Chord& chord, Noise& choices) {
        if (style_.lead == Lead::Alarm) {
            for (int quarter = 0; quarter < 4; ++quarter) {
                Tone tone;
                tone.wave = Wave::Triangle;
                // kA2 + 36 is 12 semitones above A4; every second quarter goes up 6 semitones to
                // the tritone.
                tone.startHz = tone.endHz = noteHz(kA2 + 36 + (quarter % 2 == 0 ? 0 : 6));
                tone.seconds = stepSeconds_ * 3;
                tone.decay = stepSeconds_ * 2;
                tone.gain = 0.16;
                note(bar * kStepsPerBar + quarter * 4, tone);
            }
            return;
        }
        if (style_.lead == Lead::None) return;
        // Each bar's melody starts from chord tone 2, the fifth.
        int index = 2;
        for (int eighth = 0; eighth < 8; ++eighth) {
            // Both values are drawn before the density test, so the generator advances the same
            // way whether or not a note is played.
            const double roll = (choices.next() + 1) / 2;
            const int move = static_cast<int>((choices.next() + 1) * 1.5) - 1;  // -1, 0, 1 or 2
            // A note plays only when the roll is at or below leadDensity; a skipped eighth keeps
            // the previous index.
            if (roll > style_.leadDensity) continue;
            // Clamping to 0..6 keeps the melody within the chord tones from the root up to root +
            // 19.
            index = std::clamp(index + move, 0, 6);
            Tone tone;
            tone.wave = Wave::Triangle;
            tone.startHz = tone.endHz = noteHz(kA2 + 24 + chordTone(chord, index));
            tone.seconds = stepSeconds_ * 3;
            tone.attack = 0.01;
            tone.decay = stepSeconds_ * 2;
            tone.gain = 0.22;
            tone.vibratoHz = 5.5;
            tone.vibratoDepth = 0.004;
            // Two sixteenth steps per eighth, so eighth 3 lands on step 6 of the bar.
            note(bar * kStepsPerBar + eighth * 2, tone);
        }
    }

    Style style_;
    double stepSeconds_;
    Samples loop_;
};

}  // namespace

// A temporary Band is built and played for each call.
Samples makeMusic(MusicTrack track) { return Band(styleFor(track)).play(); }

}  // namespace soundgen
