/*
 * Records what a windowed platform would do. Queued keys and typed characters go to the listener
 * on pumpEvents. Every presented frame is kept whole and also copied band by band into shown_.
 * Music changes are logged with the frame that the next present will show.
 */
#include "platform/HeadlessPlatform.h"

#include <algorithm>

namespace morvane {

void HeadlessPlatform::pushKey(Key key, bool down) { pendingKeys_.push_back({key, down}); }

void HeadlessPlatform::pushScancode(int scancode, bool down) {
    // Every press is noted for takeKeyPress, even one with no bound job; releases never are.
    if (down) keyPress_ = scancode;
    if (const std::optional<Key> key = keys_.keyFor(scancode)) pushKey(*key, down);
}

void HeadlessPlatform::setWindow(const WindowOptions& window) {
    window_ = window;
    // Only a window's zoom is clamped to 1..largestZoom_; full screen keeps the zoom it was given.
    if (!window_.fullScreen) window_.zoom = std::clamp(window_.zoom, 1, largestZoom_);
}

void HeadlessPlatform::pumpEvents(KeyListener& listener) {
    for (const KeyEvent& event : pendingKeys_) listener.onKey(event.key, event.down);
    // Clearing after delivery gives each transition to the listener once; all keys go before any
    // typed characters, whatever order they were pushed in.
    pendingKeys_.clear();
    for (const char character : pendingTyped_) listener.onTyped(character);
    pendingTyped_.clear();
}

std::optional<PadReading> HeadlessPlatform::readPad(int id) {
    if (id >= padCount_ || padFails_[id]) return std::nullopt;
    return pads_[id];
}

void HeadlessPlatform::present(const std::uint32_t* frame, const FrameChanges& changes) {
    // lastFrame_ and presented_ change on every present, even an unchanged one; shown_ and
    // shownFrames_ change only when a tile changed.
    lastFrame_.assign(frame, frame + kFrameWidth * kFrameHeight);
    ++presented_;
    lastChanges_ = changes;
    if (!changes.any()) return;
    ++shownFrames_;
    // Rows that never received a band stay zero.
    if (shown_.empty()) shown_.assign(lastFrame_.size(), 0u);
    forEachChangedBand(changes, [&](int top, int bottom) {
        std::copy(frame + top * kFrameWidth, frame + bottom * kFrameWidth, shown_.begin() + top * kFrameWidth);
    });
}

void HeadlessPlatform::playMusic(MusicTrack track, int fadeFrames) {
    // Asking for the current track again logs nothing, and its fade is ignored.
    if (track == music_) return;
    music_ = track;
    // After 3 presents, a change is logged at frame 4, the one the next present shows.
    musicChanges_.push_back({presented_ + 1, track, fadeFrames});
}

}  // namespace morvane
