/*
 * Builds each sound effect as a buffer of samples by layering tones and filtered noise at time
 * offsets through addTone. Cues with a variant (piece kind, rows cleared, chain length, count-down
 * digit) go to their own builders; the rest are tried first as a piece or menu sound and then as
 * an event sound when that gives an empty buffer. Each finished buffer is passed to finishEffect
 * with a peak level chosen per cue.
 */
#include "Effects.h"

#include <algorithm>
#include <array>

namespace soundgen {

namespace {

using morvane::SoundId;

// Peaks are linear amplitudes; three levels keep frequent small sounds quieter than the main
// events.
constexpr double kLoud = 0.35;    // peak of the main effects (about -9 dBFS)
constexpr double kMedium = 0.25;  // menus, turns, the wheel
constexpr double kQuiet = 0.12;   // sideways moves: heard, never in the way

// Semitones from A4 of a bright pentatonic scale, one per piece kind.
constexpr std::array<int, 10> kKindNotes = {3, 5, 7, 10, 12, 15, 17, 19, 22, 24};

// Start and end frequency are the same, so the pitch stays steady; gain defaults to full.
Tone tone(Wave wave, double hz, double seconds, double decay, double gain = 1) {
    Tone t;
    t.wave = wave;
    t.startHz = t.endHz = hz;
    t.seconds = seconds;
    t.decay = decay;
    t.gain = gain;
    return t;
}

// Reuses tone and then changes only the end frequency, so the pitch slides from fromHz to toHz
// over the tone's length.
Tone glide(Wave wave, double fromHz, double toHz, double seconds, double decay, double gain = 1) {
    Tone t = tone(wave, fromHz, seconds, decay, gain);
    t.endHz = toHz;
    return t;
}

// A noise tone whose colour comes from lowpassHz; the frequency passed to tone is 1.
Tone noise(double seconds, double lowpassHz, double decay, double gain = 1) {
    Tone t = tone(Wave::Noise, 1, seconds, decay, gain);
    t.lowpassHz = lowpassHz;
    return t;
}

// The offset in seconds becomes a sample position; the seed picks the noise sequence, so layers
// given different seeds get different noise.
void at(Samples& out, double seconds, const Tone& t, std::uint32_t seed = 1) {
    addTone(out, toSamples(seconds), t, false, seed);
}

// Notes (semitones from A4) one after another, each `step` seconds apart.
void arpeggio(Samples& out, Wave wave, std::initializer_list<int> notes, double step, double length, double decay,
              double start = 0) {
    // Each note starts step seconds after the one before, e.g. {12, 24} with step 0.04 sounds at 0
    // and 0.04 s.
    double time = start;
    for (int note : notes) {
        at(out, time, tone(wave, noteHz(note), length, decay));
        time += step;
    }
}

Samples pieceEnter(int kind) {
    Samples out;
    // The kind is clamped to 0..9 so any index stays inside the table; kind 0 plays 3 semitones
    // above A4, with its octave layered at 0.3 gain.
    const double hz = noteHz(kKindNotes[std::clamp(kind, 0, 9)]);
    at(out, 0, tone(Wave::Sine, hz, 0.09, 0.03));
    at(out, 0, tone(Wave::Sine, hz * 2, 0.05, 0.015, 0.3));
    return out;
}

Samples lineClear(int rows) {
    Samples out;
    // rows is not clamped: one row gives base -3 and notes -3 and 1 at 0 and 0.05 s; four rows
    // give base 3 and five notes 3, 7, 11, 15, 19.
    const int base = -5 + 2 * rows;  // each extra row lifts the whole sound
    const double step = 0.05;
    for (int n = 0; n <= rows; ++n) at(out, step * n, tone(Wave::Square, noteHz(base + 4 * n), 0.25, 0.08, 0.6));
    // The noise grows with the row count: four rows make it 0.15 + 0.32 = 0.47 s long with decay
    // 0.13.
    at(out, 0, noise(0.15 + 0.08 * rows, 6000, 0.05 + 0.02 * rows, 0.5), 7);
    // Only four rows add the saw chord, starting at 0.25 s, just after the fifth square note at
    // 0.2 s.
    if (rows == 4) {
        for (int note : {base + 12, base + 16, base + 19, base + 24})
            at(out, step * 5, tone(Wave::Saw, noteHz(note), 0.6, 0.25, 0.35));
    }
    return out;
}

Samples combo(int chain) {
    Samples out;
    // Chains are clamped to 2..9, so base runs 0..14; chain 5 gives base 6 and notes 13, 20 and
    // 32.
    const int base = 2 * (std::clamp(chain, 2, 9) - 2);  // two semitones per link
    at(out, 0, tone(Wave::Square, noteHz(base + 7), 0.08, 0.04, 0.7));
    at(out, 0.06, tone(Wave::Square, noteHz(base + 14), 0.16, 0.06, 0.7));
    at(out, 0.06, tone(Wave::Sine, noteHz(base + 26), 0.16, 0.05, 0.3));
    return out;
}

Samples countDigit(int digit) {
    Samples out;
    // Digit 3 gives -2, digit 2 gives 0 and digit 1 gives 2 semitones; digits outside 1..3 are
    // clamped first.
    const double hz = noteHz(-2 + 2 * (3 - std::clamp(digit, 1, 3)));  // a step higher each second
    at(out, 0, tone(Wave::Square, hz, 0.22, 0.09, 0.7));
    at(out, 0, tone(Wave::Sine, hz * 2, 0.22, 0.06, 0.4));
    return out;
}

Samples menuSound(SoundId id) {
    Samples out;
    // Ids not listed here leave the buffer empty, which makeEffect takes as the sign to try
    // eventSound.
    switch (id) {
        case SoundId::MenuCursor: at(out, 0, tone(Wave::Triangle, noteHz(15), 0.05, 0.02)); break;
        case SoundId::MenuConfirm:
            at(out, 0, tone(Wave::Square, noteHz(12), 0.07, 0.04, 0.6));
            at(out, 0.06, tone(Wave::Square, noteHz(19), 0.16, 0.06, 0.6));
            break;
        case SoundId::MenuBack:
            at(out, 0, tone(Wave::Square, noteHz(14), 0.07, 0.04, 0.6));
            at(out, 0.06, tone(Wave::Square, noteHz(7), 0.12, 0.05, 0.6));
            break;
        case SoundId::SettingsRow: at(out, 0, tone(Wave::Triangle, noteHz(10), 0.04, 0.015)); break;
        case SoundId::WheelTurn: at(out, 0, tone(Wave::Triangle, noteHz(20), 0.03, 0.01)); break;
        case SoundId::WheelEnter: arpeggio(out, Wave::Square, {12, 24}, 0.04, 0.08, 0.03); break;
        case SoundId::WheelErase: at(out, 0, glide(Wave::Square, noteHz(12), noteHz(0), 0.12, 0.05, 0.7)); break;
        case SoundId::WheelEnd: arpeggio(out, Wave::Square, {12, 16, 19, 24}, 0.05, 0.18, 0.08); break;
        case SoundId::ContinueTick:
            // The tick uses 1200 Hz directly rather than a scale note.
            at(out, 0, tone(Wave::Sine, 1200, 0.1, 0.02));
            at(out, 0, noise(0.02, 4000, 0.005, 0.3), 3);
            break;
        default: break;
    }
    return out;
}

// Piece sounds use fixed frequencies in Hz, not notes of the scale.
Samples pieceSound(SoundId id) {
    Samples out;
    switch (id) {
        case SoundId::Move:
            at(out, 0, noise(0.03, 3000, 0.008), 11);
            at(out, 0, tone(Wave::Sine, 1600, 0.03, 0.01, 0.5));
            break;
        case SoundId::Turn: at(out, 0, glide(Wave::Triangle, 500, 900, 0.06, 0.03)); break;
        case SoundId::Kick:
            at(out, 0, glide(Wave::Square, 350, 1100, 0.1, 0.05, 0.6));
            at(out, 0, noise(0.05, 5000, 0.015, 0.5), 5);
            break;
        case SoundId::Land:
            at(out, 0, glide(Wave::Sine, 180, 70, 0.1, 0.04));
            at(out, 0, noise(0.04, 1500, 0.01, 0.4), 13);
            break;
        case SoundId::Lock:
            at(out, 0, noise(0.02, 8000, 0.004, 0.6), 17);
            at(out, 0, tone(Wave::Square, 220, 0.14, 0.04, 0.7));
            at(out, 0, tone(Wave::Sine, 110, 0.14, 0.05, 0.6));
            break;
        default: break;
    }
    return out;
}

// An id with no case here yields an empty buffer, which finishEffect still receives.
Samples eventSound(SoundId id) {
    Samples out;
    switch (id) {
        case SoundId::CountGo:
            // All four notes start at time 0, so they sound as one chord rather than an arpeggio.
            for (int note : {3, 7, 10, 15}) at(out, 0, tone(Wave::Square, noteHz(note), 0.6, 0.25, 0.4));
            at(out, 0, noise(0.2, 7000, 0.06, 0.3), 19);
            break;
        case SoundId::SectionAdvance: arpeggio(out, Wave::Square, {0, 4, 7, 12, 16, 19, 24}, 0.06, 0.3, 0.12); break;
        case SoundId::LevelStop:
            at(out, 0, tone(Wave::Square, noteHz(-5), 0.12, 0.05, 0.6));
            at(out, 0.1, tone(Wave::Square, noteHz(-10), 0.2, 0.08, 0.6));
            break;
        case SoundId::GradeUp:
            arpeggio(out, Wave::Saw, {7, 11, 14, 19}, 0.07, 0.35, 0.15);
            at(out, 0.2, noise(0.3, 9000, 0.1, 0.2), 23);
            break;
        case SoundId::GarbageSent:
            at(out, 0, glide(Wave::Saw, 200, 1200, 0.25, 0.12, 0.5));
            at(out, 0, noise(0.25, 3000, 0.1, 0.5), 29);
            break;
        case SoundId::GarbageRise:
            at(out, 0, glide(Wave::Square, 55, 110, 0.2, 0.1));
            at(out, 0, noise(0.2, 800, 0.08, 0.5), 31);
            break;
        case SoundId::TopOut:
            at(out, 0, noise(0.8, 2500, 0.25), 37);
            at(out, 0, glide(Wave::Saw, 400, 50, 0.8, 0.3, 0.7));
            break;
        case SoundId::GameOver: arpeggio(out, Wave::Triangle, {0, -4, -7, -12}, 0.3, 0.6, 0.3); break;
        // attack 0.6 makes both layers fade in over the first half of their 1.2 s length.
        case SoundId::Curtain: {
            Tone sweep = noise(1.2, 600, 0, 0.8);
            sweep.attack = 0.6;
            at(out, 0, sweep, 41);
            Tone hum = glide(Wave::Triangle, 110, 220, 1.2, 0, 0.3);
            hum.attack = 0.6;
            at(out, 0, hum);
            break;
        }
        case SoundId::NewRecord:
            arpeggio(out, Wave::Square, {0, 4, 7, 12}, 0.1, 0.25, 0.1);
            // The saw chord enters at 0.45 s, just after the last arpeggio note at 0.3 s has
            // started.
            for (int note : {12, 16, 19, 24}) at(out, 0.45, tone(Wave::Saw, noteHz(note), 0.8, 0.3, 0.35));
            break;
        case SoundId::VersusJoin: arpeggio(out, Wave::Square, {7, 14}, 0.06, 0.12, 0.05); break;
        case SoundId::VersusReady: arpeggio(out, Wave::Square, {2, 9, 14}, 0.1, 0.2, 0.08); break;
        case SoundId::VersusWin:
            arpeggio(out, Wave::Square, {-2, 2, 5, 10}, 0.1, 0.2, 0.08);
            for (int note : {10, 14, 17, 22}) at(out, 0.4, tone(Wave::Saw, noteHz(note), 0.8, 0.3, 0.35));
            break;
        case SoundId::VersusLose: arpeggio(out, Wave::Triangle, {5, 1, -2, -7}, 0.22, 0.45, 0.2); break;
        default: break;
    }
    return out;
}

// Every id not listed, the variant cues such as Clear and Combo included, gets the loud peak.
double peakFor(SoundId id) {
    switch (id) {
        case SoundId::Move:
        case SoundId::WheelTurn:
        case SoundId::SettingsRow: return kQuiet;
        case SoundId::MenuCursor:
        case SoundId::Turn:
        case SoundId::PieceEnter:
        case SoundId::WheelEnter:
        case SoundId::WheelErase:
        case SoundId::ContinueTick: return kMedium;
        default: return kLoud;
    }
}

}  // namespace

// The switch fills the buffer from one builder; the variant builders always give a sound, so only
// the fallback path can end empty.
Samples makeEffect(const morvane::SoundCue& cue) {
    Samples out;
    switch (cue.id) {
        case SoundId::PieceEnter: out = pieceEnter(cue.variant); break;
        case SoundId::Clear: out = lineClear(cue.variant); break;
        case SoundId::Combo: out = combo(cue.variant); break;
        case SoundId::CountDigit: out = countDigit(cue.variant); break;
        case SoundId::Move:
        case SoundId::Turn:
        case SoundId::Kick:
        case SoundId::Land:
        case SoundId::Lock: out = pieceSound(cue.id); break;
        default: out = menuSound(cue.id); break;
    }
    // Event sounds are never named in the switch; they are reached only through this empty-buffer
    // fallback.
    if (out.empty()) out = eventSound(cue.id);
    finishEffect(out, peakFor(cue.id));
    return out;
}

}  // namespace soundgen
