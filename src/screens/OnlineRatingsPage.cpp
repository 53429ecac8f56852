// The online page's table of the best quick-match players, as the server
// keeps it, with the player's own rating above: ten rows at a time, the
// arrows scrolling through the hundred.
#include <algorithm>
#include <cstdio>

#include "graphics/HintLine.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "platform/Platform.h"
#include "screens/MenuPage.h"
#include "screens/OnlineVersusScene.h"

namespace morvane {

namespace {

// The number of rows on screen at once, which makes the furthest scroll the row count minus ten.
constexpr int kRowsShown = 10;
constexpr int kRowHeight = 12;
// The table starts 24 below the page's first row, and its column header is drawn 11 above that.
constexpr int kTableY = kMenuPageRowsY + 24;

}  // namespace

// Connects only to ask for the table, and no player key is needed. If setup or the network fails,
// endWithNotice has already moved the scene to its notice step, so this returns without changing
// step.
void OnlineVersusScene::startRatings() {
    std::optional<OnlineSetup> setup = setupFor(false);
    if (!setup || !openNetwork()) return;
    const std::shared_ptr<const RuleTables> rules = rules_;
    peer_ = std::make_unique<Peer>(*transport_, std::move(*setup), [rules](const MatchStart& start) {
        return OnlineVersus::start(rules, start.seats);
    });
    peer_->askRatings();
    ratingsScroll = 0;
    step = Step::Ratings;
}

void OnlineVersusScene::updateRatings() {
    peer_->pump(platform_->tickCount());
    if (peer_->stage() == OnlineStage::Ended) return endWithNotice(peer_->problem());
    // Takes the own rating from the table only when the server sent one; otherwise the rating kept
    // earlier stays.
    if (const auto& table = peer_->ratings(); table && table->own) rating_ = table->own;
    const int pressed = input_->query(0, InputQuery::Repeat);
    if ((input_->commands(InputQuery::Pressed) & CMD_QUIT) || (pressed & BTN_B)) {
        playSound(SoundId::MenuBack);
        leaveRoom();
        step = Step::Menu;
        return;
    }
    // Counts zero rows until the answer arrives, so the scroll stays at 0 until then.
    const int rows = peer_->ratings() ? static_cast<int>(peer_->ratings()->rows.size()) : 0;
    const int step = ((pressed & BTN_DOWN) ? 1 : 0) - ((pressed & BTN_UP) ? 1 : 0);
    // Example: with 100 rows, scrolling stops at 90; with 7 rows, max(0, -3) keeps it at 0. The
    // sound plays only when the scroll really moved.
    const int scrolled = std::clamp(ratingsScroll + step, 0, std::max(0, rows - kRowsShown));
    if (scrolled != ratingsScroll) playSound(SoundId::SettingsRow);
    ratingsScroll = scrolled;
}

void OnlineVersusScene::drawRatings() const {
    const int white = texture(IMG_WHITEFONT);
    const int grey = texture(IMG_FONT_GRAY);
    drawHintLine(*renderer_, texture(IMG_FONT),
                 buttonName(BTN_UP) + "/" + buttonName(BTN_DOWN) + ": SCROLL  " + buttonName(BTN_B) + "/ESC: BACK",
                 kHintLineY - 3);
    // Without a peer, the table is treated as not yet answered.
    const auto& table = peer_ ? peer_->ratings() : std::nullopt;
    drawText(kMenuLabelX, kMenuPageRowsY, renderer_, white, "TOP 100   YOUR RATING %s", ownRating().c_str());
    if (!table || !table->answered) {
        drawText(kMenuLabelX, kTableY, renderer_, grey, "ASKING THE SERVER...");
        return;
    }
    if (table->total == 0) drawText(kMenuLabelX, kTableY, renderer_, grey, "NOBODY IS RATED YET");
    const int last = std::min(static_cast<int>(table->rows.size()), ratingsScroll + kRowsShown);
    for (int i = ratingsScroll; i < last; ++i) {
        const TopRow& row = table->rows[static_cast<std::size_t>(i)];
        // The rank shown is the row's place in the whole table (i + 1), while its height on screen
        // is counted from the scroll position.
        drawText(kMenuLabelX, kTableY + kRowHeight * (i - ratingsScroll), renderer_, white, "%3d. %-12s %4u  %5u",
                 i + 1, row.name.empty() ? "-" : row.name.c_str(), static_cast<unsigned>(row.rating),
                 static_cast<unsigned>(row.matches));
    }
    drawText(kMenuLabelX, kTableY - 11, renderer_, grey, "     NAME         RATING GAMES");
}

// The player's rating as the page shows it, or a dash before the first
// rated match.
std::string OnlineVersusScene::ownRating() const {
    // Before any rating is known, the page shows a dash.
    if (!rating_) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(rating_->rating));
    return text;
}

}  // namespace morvane
