// The match's frame, phase by phase: what each phase of the last step drew
// over the background and the columns.
#include "versusview/VersusView.h"

#include <algorithm>

#include "core/Buttons.h"
#include "graphics/Atlas.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "platform/Platform.h"

namespace morvane {

namespace {

constexpr int kFadeAlphaStep = 8;  // alpha per frame
constexpr int kBlackAlpha = 256;   // where the fade-out starts (drawn as opaque black)
constexpr int kColumnWidth = 80;   // pixels per player column
constexpr int kColumnTop = 16;     // pixels the columns sit below the top of the screen
constexpr int kInstantFade = 255;  // background fade step: full strength from the first frame
constexpr int kOpaque = 255;
constexpr int kBackgroundImage = IMG_BG00 + 9;
constexpr int kHintY = 230;
constexpr int kTextAdvance = 6;  // pixels per character of drawText

constexpr int kJoinDigitX = 152, kJoinDigitY = 8;
constexpr int kReadyHintY = 4, kReadyHintMargin = 2;  // right of the join's digit
constexpr int kFramesPerCount = 30;                   // 3, 2, 1 ...
constexpr int kCountFrom = 3;
constexpr int kCountDigitX = 152, kCountDigitY = 96;
constexpr int kWordsX = 120, kWordsY = 80;
constexpr int kWordsGrowFrames = 6;  // the start word grows in over the first frames
constexpr int kGrowingWordTop = 64;  // words.bmp rows of the growing start word, 16 pixels apart
constexpr int kStartWordTop = 112;   // words.bmp row of the start word
constexpr int kSignX = 148;
constexpr int kSignFlashPeriod = 4;  // frames

int texture(const BoardCanvas& canvas, int image) { return canvas.textures[image]; }

// Only the new image shows: the versus background never cross-fades.
void drawBackground(const VersusMatch& match, const BoardCanvas& canvas) {
    const int alpha = std::min(match.backgroundFrames() * kInstantFade, kOpaque);
    canvas.renderer.setSourceRect(0, 0, atlas::kWholeImage, atlas::kWholeImage);
    canvas.renderer.draw(texture(canvas, kBackgroundImage), 0, 0, true, alpha, 255, 255, 255);
}

// blank.bmp keeps alpha / 255 of the picture beneath: the fades to and from black.
void drawBlank(const BoardCanvas& canvas, int alpha) {
    canvas.renderer.setSourceRect(0, 0, atlas::kWholeImage, atlas::kWholeImage);
    canvas.renderer.draw(texture(canvas, IMG_BLANK), 0, 0, true, alpha, 255, 255, 255);
}

void drawColumns(const VersusMatch& match, const BoardCanvas& canvas) {
    drawBackground(match, canvas);
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        canvas.renderer.setOffset(kColumnWidth * slot, kColumnTop);
        drawVersusColumn(match, slot, canvas);
        canvas.renderer.setOffset(0, 0);
    }
}

// Centred under the columns, whatever the length of the key names.
void drawJoinHint(const BoardCanvas& canvas, const std::string& hint) {
    const int x = std::max(0, (kFrameWidth - kTextAdvance * static_cast<int>(hint.size())) / 2);
    drawText(x, kHintY, &canvas.renderer, texture(canvas, IMG_FONT), "%s", hint.c_str());
}

// The last digit shows 0 in the frame the join ends.
void drawJoinDigit(const VersusMatch& match, const BoardCanvas& canvas) {
    const bool ended = match.currentPhase() != VersusPhase::Join;
    const int digit = ended ? 0 : joinDigit(match.shownTimer());
    drawTextCells(kJoinDigitX, kJoinDigitY, &canvas.renderer, texture(canvas, IMG_FONT16), 16, 16, 0, "%d", digit);
}

void drawCountdown(const BoardCanvas& canvas, int timer) {
    const int wordRow = timer < kWordsGrowFrames ? kGrowingWordTop + 16 * (timer / 2) : kStartWordTop;
    canvas.renderer.setSourceRect(80, wordRow, 80, 16);
    canvas.renderer.draw(texture(canvas, IMG_WORDS), kWordsX, kWordsY, true, 255, 255, 255, 255);
    if (timer < kCountdownDigitsEnd) {
        drawTextCells(kCountDigitX, kCountDigitY, &canvas.renderer, texture(canvas, IMG_FONT_BIG), 16, 16, -4, "%d",
                      kCountFrom - timer / kFramesPerCount);
        return;
    }
    canvas.renderer.setSourceRect(160, timer % kSignFlashPeriod == 0 ? 176 : 160, 24, 16);
    canvas.renderer.draw(texture(canvas, IMG_WORDS), kSignX, kCountDigitY, true, 255, 255, 255, 255);
}

}  // namespace

std::string computerJoinHint(std::string_view seatKey, std::string_view strengthKey, BotStrength next) {
    std::string hint;
    hint.append(seatKey).append(":ADD COMPUTER ").append(strengthKey).append(":STRENGTH ");
    return hint.append(profileOf(next).name);
}

std::string versusPlayHint(const std::function<std::string(int button)>& name, const std::string& more) {
    return name(BTN_LEFT) + "/" + name(BTN_RIGHT) + ":MOVE " + name(BTN_A) + "/" + name(BTN_B) + ":TURN " +
           name(BTN_UP) + ":DROP " + more;
}

void drawVersusMatch(const VersusMatch& match, const BoardCanvas& canvas, const VersusHints& hints) {
    drawVersusMatch(match, canvas, hints.join);
    const VersusPhase phase = match.shownPhase();
    if (phase == VersusPhase::Join && !hints.ready.empty()) {
        const int width = kTextAdvance * static_cast<int>(hints.ready.size());
        drawText(kFrameWidth - width - kReadyHintMargin, kReadyHintY, &canvas.renderer, texture(canvas, IMG_FONT), "%s",
                 hints.ready.c_str());
    }
    if ((phase == VersusPhase::Countdown || phase == VersusPhase::Play) && !hints.play.empty())
        drawJoinHint(canvas, hints.play);
}

void drawVersusMatch(const VersusMatch& match, const BoardCanvas& canvas, const std::string& joinHint) {
    const int timer = match.shownTimer();
    switch (match.shownPhase()) {
        case VersusPhase::Setup:
            if (match.currentPhase() != VersusPhase::Leave) canvas.renderer.setScaling(true);
            break;
        case VersusPhase::FadeIn:
            drawColumns(match, canvas);
            drawBlank(canvas, kFadeAlphaStep * timer);
            break;
        case VersusPhase::Join:
            drawColumns(match, canvas);
            drawJoinHint(canvas, joinHint);
            if (match.onlineSeats == 0) drawJoinDigit(match, canvas);
            break;
        case VersusPhase::Countdown:
            drawColumns(match, canvas);
            drawCountdown(canvas, timer);
            break;
        case VersusPhase::Play:
        case VersusPhase::RoundOver: drawColumns(match, canvas); break;
        case VersusPhase::FadeOut:
            drawBackground(match, canvas);
            drawBlank(canvas, kBlackAlpha - kFadeAlphaStep * timer);
            break;
        case VersusPhase::Leave: break;
    }
}

}  // namespace morvane
