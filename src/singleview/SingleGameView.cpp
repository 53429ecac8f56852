// The single game's picture, phase by phase: the well fading in, the mode
// menu, the count-down, play, the curtain, the result, the name entry, the
// continue count and the fade-out.
#include "singleview/SingleGameView.h"

#include <array>

#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "singleview/SingleLook.h"
#include "view/BoardView.h"

namespace morvane {

using namespace single;

namespace {

// The well's top-left corner on the screen; the panel, the cells, the menu, the count-down and the
// curtain are all placed relative to it. Hud.cpp keeps its own constant of the same value for the
// play time.
constexpr int kOriginX = 112;  // pixels: the well's place on the screen
constexpr int kOriginY = 0;

constexpr int kMenuLeft = 8;         // pixels from the origin
constexpr int kMenuTop = 80;         // pixels from the origin
constexpr int kMenuLineHeight = 16;  // pixels
constexpr int kDimAlpha = 128;
constexpr int kTransparentBlend = 1;

// startWord maps frames 0 to 5 to entry pictures 0, 0, 1, 1, 2, 2 (frame / 2), and every later
// frame to the settled start word.
constexpr int kEntryWordFrames = 6;  // the start word's three entry pictures, two frames each
constexpr int kWordLeft = 8;         // pixels from the origin: start word
constexpr int kWordTop = 96;
constexpr int kDigitLeft = 40;  // pixels from the origin
constexpr int kSignLeft = 36;
constexpr int kDigitBaseline = 128;
constexpr int kDigitSpacing = -4;  // pixels

// With kCurtainRisen these fix the curtain's lower edge at 40 + 168 = 208 pixels from the origin,
// the edge that drawCurtainRise and drawContinuePrompt both keep.
constexpr int kCurtainTop = 40;          // pixels from the origin: the curtain's top when it covers the well
constexpr int kCurtainRisen = 168;       // pixels of curtain over the well once it has risen
// In the continue prompt the curtain's top is 216 - anim and its height anim - 8, so its lower
// edge is also 208; with anim 40 it spans y 176 to 208.
constexpr int kPromptCurtainBase = 216;  // pixels from the origin
constexpr int kPromptCurtainTrim = 8;    // pixels
// drawBand draws a 320-pixel-wide strip from this y at kBandAlpha, the same top for the result and
// the name entry.
constexpr int kBandTop = 80;             // pixels
constexpr int kBandAlpha = 64;
constexpr int kGameOverBand = 24;        // pixels
constexpr int kCongratulationBand = 56;  // pixels
constexpr int kNameBand = 96;            // pixels
// drawExitFade takes 255 - 8 * timer, so timer 16 gives alpha 127.
constexpr int kExitFadeStep = 8;         // alpha per frame

// Dimmed mode names sit in rows at y 64, 80, 96 and 112; the lit ones start at y 128, with the
// flash variant 80 pixels to the right.
constexpr Region dimModeName(int mode) { return {0, 64 + kMenuLineHeight * mode, 80, 16}; }
constexpr Region litModeName(int mode, bool flash) { return {flash ? 80 : 0, 128 + kMenuLineHeight * mode, 80, 16}; }
constexpr Region startWord(int frame) {
    return frame < kEntryWordFrames ? atlas::startWordEntry(frame / 2) : atlas::kStartWord;
}
constexpr Region curtain(int height) { return {atlas::kCurtain.x, atlas::kCurtain.y, atlas::kCurtain.width, height}; }

// The second congratulation line, by mode.
constexpr std::array<const char*, kGameModeCount> kModeCongratulations = {
    "Please challenge a normal mode next time!",
    "Please challenge a master mode next time!",
    "          You are a super player!",
    "        You are a perfect player!!!",
};

// Indexed by the place the name entry shows, 0 being the top of the table.
constexpr std::array<const char*, kRankedPlaces> kRankOrdinals = {"1st", "2nd", "3rd", "4th", "5th",
                                                                  "6th", "7th", "8th", "9th", "10th"};
// Indexed by the grade, which runs from 0 to kTopGrade, the same index the HUD's grade icon uses.
constexpr std::array<const char*, kTopGrade + 1> kGradeNames = {"F", "E", "D", "C", "B", "A", "S", "SS"};

}  // namespace

// The first frame also showed the blank picture alone, before the fade began.
void SingleGameView::draw() const {
    // NewGame and ModeSelect share one picture; Setup draws the blank image under a panel at alpha
    // 0, the picture PanelFadeIn begins from.
    switch (game_.shown.phase) {
        case SinglePhase::Setup:
            drawRegion(renderer_, texture(IMG_BLANK), {0, 0, atlas::kWholeImage, atlas::kWholeImage}, 0, 0);
            drawPanelFadeIn(0);
            break;
        case SinglePhase::PanelFadeIn: drawPanelFadeIn(game_.shown.timer); break;
        case SinglePhase::NewGame:
        case SinglePhase::ModeSelect: drawModeSelect(); break;
        case SinglePhase::CountDown: drawCountDown(); break;
        case SinglePhase::Play: drawPlay(); break;
        case SinglePhase::CurtainRise: drawCurtainRise(); break;
        case SinglePhase::Result: drawResult(); break;
        case SinglePhase::NameEntry: drawNameEntry(); break;
        case SinglePhase::ContinuePrompt: drawContinuePrompt(); break;
        case SinglePhase::ExitFade: drawExitFade(); break;
    }
}

// The white font is picked on frames where timer % 4 == 0: timer 8 is white, 9 to 11 are plain.
int SingleGameView::flashFont() const { return texture(isFlashFrame(game_.shown.timer) ? IMG_WHITEFONT : IMG_FONT); }

// The previous background is drawn opaque underneath only while a fade is under way, and the
// current one goes on top at the fade's alpha; one source rectangle serves both draws.
void SingleGameView::drawBackground() const {
    const BackgroundFade& fade = game_.shown.fader;
    const int alpha = fade.alpha();
    renderer_.setSourceRect(0, 0, atlas::kWholeImage, atlas::kWholeImage);
    if (fade.previous != kNoBackground && alpha != kFullAlpha)
        renderer_.draw(backgroundTexture(fade.previous), 0, 0, true, kFullAlpha, kWhite, kWhite, kWhite);
    renderer_.draw(backgroundTexture(fade.current), 0, 0, true, alpha, kWhite, kWhite, kWhite);
}

// withBack false is used where the panel is drawn a second time, after the curtain.
void SingleGameView::drawPanel(int alpha, bool withBack) const {
    drawBoardPanel(game_.board, {renderer_, textures_}, kOriginX, kOriginY, alpha, withBack);
}

void SingleGameView::drawCells() const { drawBoardCells(game_.board, {renderer_, textures_}, kOriginX, kOriginY); }

void SingleGameView::drawPanelFadeIn(int timer) const {
    drawBackground();
    drawPanel(kPanelFadeStep * timer, true);
}

void SingleGameView::drawModeSelect() const {
    drawBackground();
    drawPanel(kFullAlpha, true);
    drawHud();
    drawModeMenu();
    // Reads game_.mode rather than the shown mode, so the hints stay only until a mode has been
    // taken.
    if (game_.mode == kNoMode) drawModeHints();
}

void SingleGameView::drawModeMenu() const {
    const int cursor = game_.shown.menuCursor;
    // The blend mode is set once before the dimmed names; the lit name goes through drawRegion
    // with the image's own blend.
    renderer_.setBlendMode(kTransparentBlend, false);
    const float x = static_cast<float>(kOriginX + kMenuLeft);
    auto lineY = [](int line) { return static_cast<float>(kOriginY + kMenuTop + kMenuLineHeight * line); };
    for (int line = 0; line < kGameModeCount; ++line) {
        // The cursor's line is skipped here so it is drawn only once, lit, below.
        if (line == cursor) continue;
        const Region dim = dimModeName(line);
        renderer_.setSourceRect(dim.x, dim.y, dim.width, dim.height);
        renderer_.draw(texture(IMG_WORDS), x, lineY(line), false, kDimAlpha, kWhite, kWhite, kWhite);
    }
    drawRegion(renderer_, texture(IMG_WORDS), litModeName(cursor, isFlashFrame(game_.shown.timer)), x, lineY(cursor));
}

// 3, 2 and 1 drop into place, then the start sign rises.
void SingleGameView::drawCountDown() const {
    const int timer = game_.shown.timer;
    drawBackground();
    drawPanel(kFullAlpha, true);
    drawHud();
    drawRegion(renderer_, texture(IMG_WORDS), startWord(timer), static_cast<float>(kOriginX + kWordLeft),
               static_cast<float>(kOriginY + kWordTop));
    // Before kStartSignFrame a digit shows: 3 - timer / kDigitFrames gives 3 in the first
    // kDigitFrames frames, then 2, then 1; its baseline is lifted by anim.
    if (timer < kStartSignFrame) {
        drawTextCells(kOriginX + kDigitLeft, kOriginY + kDigitBaseline - static_cast<int>(game_.shown.anim), &renderer_,
                      texture(IMG_FONT_BIG), kGlyphCell, kGlyphCell, kDigitSpacing, "%d", 3 - timer / kDigitFrames);
        return;
    }
    // The start sign uses the same baseline minus anim as the digits did.
    const float y = static_cast<float>(kOriginY + kDigitBaseline) - game_.shown.anim;
    drawRegion(renderer_, texture(IMG_WORDS), atlas::startSign(isFlashFrame(timer)),
               static_cast<float>(kOriginX + kSignLeft), y);
}

void SingleGameView::drawPlay() const {
    drawBackground();
    drawCells();
    drawHud();
    drawPlayHints();
}

void SingleGameView::drawCurtain(float y, int height) const {
    // A zero or negative height draws nothing, which ends the rise once kCurtainPitch * anim
    // reaches 168 and hides the prompt's curtain while anim is at most 8.
    if (height <= 0) return;
    drawRegion(renderer_, texture(IMG_FRAME), curtain(height), static_cast<float>(kOriginX), y);
}

void SingleGameView::drawBand(int height) const {
    drawRegion(renderer_, texture(IMG_BLANK), {0, 0, 320, height}, 0, kBandTop, kBandAlpha);
}

// The curtain's lower edge stays put while its top edge climbs.
void SingleGameView::drawCurtainRise() const {
    const float anim = game_.shown.anim;
    drawBackground();
    drawCells();
    drawHud();
    // The top moves down by kCurtainPitch * anim while the height shrinks by the same amount, so
    // the lower edge stays at y 208.
    drawCurtain(static_cast<float>(kOriginY + kCurtainTop) + kCurtainPitch * anim,
                kCurtainRisen - static_cast<int>(kCurtainPitch * anim));
    drawPanel(kFullAlpha, false);
}

void SingleGameView::drawResult() const {
    drawBackground();
    drawCells();
    drawHud();
    drawCurtain(static_cast<float>(kOriginY + kCurtainTop), kCurtainFull);
    drawPanel(kFullAlpha, false);
    // The result's flash follows anim rather than the phase timer.
    drawResultTexts(texture(isFlashFrame(static_cast<int>(game_.shown.anim)) ? IMG_WHITEFONT : IMG_FONT));
}

void SingleGameView::drawResultTexts(int font) const {
    // Only a game ending on kFinalLevel gets the congratulation band; any other level shows GAME
    // OVER in the narrower 24-pixel band.
    if (game_.level != kFinalLevel) {
        drawBand(kGameOverBand);
        drawText(128, 88, &renderer_, font, "GAME OVER");
        return;
    }
    drawBand(kCongratulationBand);
    drawText(32, 88, &renderer_, font, "              Congratulations!!");
    // The second line is indexed by the mode played, one line per mode.
    drawText(32, 104, &renderer_, font, "%s", kModeCongratulations[game_.mode]);
    drawText(32, 120, &renderer_, font, "        Thank you for your playing.");
}

// The well's cells are hidden behind the curtain; the band grows from the
// result's height to the full name panel.
void SingleGameView::drawNameEntry() const {
    drawBackground();
    drawHud();
    // The panel is drawn with its back, then the curtain over the well's place, then the panel
    // again without its back.
    drawPanel(kFullAlpha, true);
    drawCurtain(static_cast<float>(kOriginY + kCurtainTop), kCurtainFull);
    drawPanel(kFullAlpha, false);
    // The band is 96 - anim high: with anim 72 it matches the result's 24 pixels, and at 0 it is
    // the full 96.
    drawBand(kNameBand - static_cast<int>(game_.shown.anim));
    drawNameEntryTexts();
    drawNameEntryHint();
    drawNameWheel();
}

void SingleGameView::drawNameEntryTexts() const {
    const int font = flashFont();
    drawText(90, 88, &renderer_, font, "Please input your name.");
    char time[16];
    // The line reads ordinal, grade letter in brackets, score, level and play time; formatTime
    // writes into the 16-character buffer it is given.
    drawText(80, 100, &renderer_, font, "%s [%s]%d %d %s", kRankOrdinals[game_.shown.rank], kGradeNames[game_.grade],
             game_.score, game_.level, formatTime(game_.playTime, time));
}

// The curtain slides down out of the well.
void SingleGameView::drawContinuePrompt() const {
    const float anim = game_.shown.anim;
    drawBackground();
    drawHud();
    drawPanel(kFullAlpha, true);
    drawCurtain(static_cast<float>(kOriginY + kPromptCurtainBase) - anim, static_cast<int>(anim) - kPromptCurtainTrim);
    drawPanel(kFullAlpha, false);
    drawText(132, 116, &renderer_, texture(IMG_FONT), "CONTINUE?");
    drawTextCells(152, 128, &renderer_, texture(IMG_FONT_BIG), kGlyphCell, kGlyphCell, 0, "%d",
                  9 - game_.shown.timer / kContinueDigitFrames);
    drawContinueHint();
}

void SingleGameView::drawExitFade() const {
    // At timer 31 alpha is 7; the blank image and the panel both take this alpha.
    const int alpha = kFullAlpha - kExitFadeStep * game_.shown.timer;
    drawBackground();
    drawRegion(renderer_, texture(IMG_BLANK), {0, 0, atlas::kWholeImage, atlas::kWholeImage}, 0, 0, alpha);
    drawPanel(alpha, true);
}

}  // namespace morvane
