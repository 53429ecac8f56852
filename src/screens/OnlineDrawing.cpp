// How the online scene looks: its page (the menu, the wait in the room with
// the room's code large, or what went wrong) in the settings pages' style,
// and during the match the versus screen with a small line of how the
// connection goes.
#include <algorithm>
#include <string>

#include "graphics/HintLine.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "screens/MenuPage.h"
#include "screens/OnlineVersusScene.h"
#include "versusview/VersusView.h"

namespace morvane {

namespace {

constexpr int kLineHeight = 10;
constexpr int kNoticeY = kMenuPageRowsY + kMenuPageRowHeight * OnlineMenu::kRows + 8;
constexpr int kFooterY = 206;  // the server's address and the keys, at the plate's foot
constexpr int kBigCell = 16;
constexpr int kCodeY = 84;
constexpr int kBlinkFrames = 16;  // the letter being entered blinks at this half-period
constexpr int kStatusY = 1;       // the connection's line, over the columns' top edge
constexpr int kColumnWidth = 80;  // pixels per versus column
constexpr int kColumnTop = 16;
constexpr int kYouX = 30, kYouY = 26;  // beside the wins count, where a computer's strength goes
// A leaver's notice, a dark box over its column for a few seconds.
constexpr int kLeftBoxY = 60;
constexpr int kLeftBoxHeight = 40;
constexpr int kLeftShownFrames = 300;
// The band across the wells while the server waits for a seat.
constexpr int kWaitBandY = 96;
constexpr int kWaitBandHeight = 44;
constexpr int kWaitBandAlpha = 64;  // blank.bmp darkens what lies beneath to this over 255

void drawCentred(SpriteRenderer& renderer, int font, int y, const std::string& text) {
    const int x = (kFrameWidth - kMenuTextAdvance * static_cast<int>(text.size())) / 2;
    drawText(x, y, &renderer, font, "%s", text.c_str());
}

std::string codeText(const RoomCode& code) { return std::string(code.begin(), code.end()); }

std::string waitingText(int missing) {
    return "WAITING FOR " + std::to_string(missing) + (missing == 1 ? " PLAYER" : " PLAYERS");
}

// A seat's own name over its column: 1P for the first seat.
std::string seatName(int seat) { return std::to_string(seat + 1) + "P"; }

void drawCentredIn(SpriteRenderer& renderer, int font, int left, int width, int y, const std::string& text) {
    drawText(left + (width - kMenuTextAdvance * static_cast<int>(text.size())) / 2, y, &renderer, font, "%s",
             text.c_str());
}

}  // namespace

void OnlineVersusScene::drawPage() const {
    drawMenuPage(*renderer_, textures_, "ONLINE", IMG_BG00 + 3);
    switch (step) {
        case Step::Menu: drawMenu(); break;
        case Step::Meeting: drawMeeting(); break;
        case Step::Notice: drawNotice(); break;
        case Step::Ratings: drawRatings(); break;
        case Step::Playing:
        case Step::Finishing:
        case Step::Watching: break;
    }
    drawText(kMenuLabelX - kMenuTextAdvance, kFooterY, renderer_, texture(IMG_FONT_GRAY), "SERVER %s",
             access_.server.c_str());
}

void OnlineVersusScene::drawMenu() const {
    const auto row = [this](int index, const std::string& label, const std::string& value, bool sideways) {
        drawMenuRow(*renderer_, textures_, index, label, value, index == menu.cursor, sideways);
    };
    const bool joining = menu.entry == OnlineMenu::Entry::JoinCode;
    const bool watching = menu.entry == OnlineMenu::Entry::WatchCode;
    const bool naming = menu.entry == OnlineMenu::Entry::Name;
    row(OnlineMenu::kHostRow, "HOST A ROOM", std::to_string(menu.seats) + " SEATS", true);
    row(OnlineMenu::kJoinRow, "JOIN A ROOM", joining ? "" : codeText(menu.code), false);
    row(OnlineMenu::kPlayersRow, "PLAYERS HERE", std::to_string(menu.playersHere), true);
    row(OnlineMenu::kQuickRow, "QUICK MATCH", rating_ ? "RATING " + ownRating() : "UNRATED", false);
    row(OnlineMenu::kWatchRoomRow, "WATCH A ROOM", watching ? "" : codeText(menu.code), false);
    row(OnlineMenu::kWatchLiveRow, "WATCH A LIVE MATCH", "", false);
    row(OnlineMenu::kRatingsRow, "TOP 100", "", false);
    const std::string name(menu.name.begin(), menu.name.end());
    row(OnlineMenu::kNameRow, "YOUR NAME", naming ? "" : name == "   " ? "-" : name, false);
    row(OnlineMenu::kBackRow, "BACK", "", false);
    if (menu.entry != OnlineMenu::Entry::None) {
        // The letters as the name wheel shows its own: the one being entered
        // bright and blinking, the others grey.
        const int entryRow = joining    ? OnlineMenu::kJoinRow
                             : watching ? OnlineMenu::kWatchRoomRow
                                        : OnlineMenu::kNameRow;
        const std::string letters = naming ? std::string(menu.name.begin(), menu.name.end()) : codeText(menu.code);
        const int y = kMenuPageRowsY + kMenuPageRowHeight * entryRow;
        for (int i = 0; i < static_cast<int>(letters.size()); ++i) {
            const bool entering = i == menu.letterCursor;
            if (entering && (timer / kBlinkFrames) % 2 == 1) continue;
            // A blank being entered shows as an underscore, or it could not be seen.
            const char shown =
                entering && letters[static_cast<std::size_t>(i)] == ' ' ? '_' : letters[static_cast<std::size_t>(i)];
            drawText(kMenuValueX + kMenuTextAdvance * i, y, renderer_,
                     texture(entering ? IMG_WHITEFONT : IMG_FONT_GRAY), "%c", shown);
        }
        drawText(kMenuLabelX - kMenuTextAdvance, kNoticeY, renderer_, texture(IMG_FONT_GRAY),
                 "UP/DOWN: LETTER  %s: NEXT  %s: BACK", buttonName(BTN_A).c_str(), buttonName(BTN_B).c_str());
        return;
    }
    int y = kNoticeY;
    for (const std::string& line : wrapText(notice, kMenuLineChars)) {
        drawText(kMenuLabelX - kMenuTextAdvance, y, renderer_, texture(IMG_WHITEFONT), "%s", line.c_str());
        y += kLineHeight;
    }
    const bool sideways = menu.cursor == OnlineMenu::kHostRow || menu.cursor == OnlineMenu::kPlayersRow;
    // Single spaces: with the sideways keys the line just fits the plate.
    const std::string change = sideways ? buttonName(BTN_LEFT) + "/" + buttonName(BTN_RIGHT) + ": CHANGE " : "";
    drawHintLine(
        *renderer_, texture(IMG_FONT),
        buttonName(BTN_UP) + "/" + buttonName(BTN_DOWN) + ": ROW " + change + buttonName(BTN_A) + ": TAKE ESC: BACK",
        kHintLineY - 3);
}

void OnlineVersusScene::drawMeeting() const {
    const int white = texture(IMG_WHITEFONT);
    const int grey = texture(IMG_FONT_GRAY);
    if (peer_ && peer_->searching()) {
        const auto seconds = (platform_->tickCount() - stepStartedMs_) / 1000;
        drawCentred(*renderer_, white, kCodeY, "SEARCHING... " + std::to_string(seconds) + " S");
        drawCentred(*renderer_, grey, kCodeY + 20, "FOR A PLAYER OF YOUR STRENGTH");
    } else if (!peer_ || !peer_->roomCode()) {
        drawCentred(*renderer_, white, kCodeY, "CONNECTING...");
    } else {
        drawCentred(*renderer_, grey, kCodeY - 34, "ROOM");
        const std::string code = codeText(*peer_->roomCode());
        const int width = kBigCell * static_cast<int>(code.size());
        drawTextCells((kFrameWidth - width) / 2, kCodeY - 24, renderer_, texture(IMG_FONT_BIG), kBigCell, kBigCell, 0,
                      "%s", code.c_str());
        if (hosting_) drawCentred(*renderer_, grey, kCodeY, "GIVE THIS CODE TO THE OTHERS");
        drawMembers();
        drawCentred(*renderer_, white, kCodeY + 70,
                    waitingText(missingPlayers()) + std::string(static_cast<std::size_t>(timer / 20 % 4), '.'));
        if (hosting_ && peer_->seatsTaken() > peer_->localSeats())
            drawCentred(*renderer_, grey, kCodeY + 82, buttonName(BTN_A) + ": START NOW, COMPUTERS MAY JOIN");
    }
    drawCentred(*renderer_, grey, kCodeY + 96, buttonName(BTN_B) + " OR ESC: LEAVE THE ROOM");
}

// Every seat of the room: who took it, their rating and ping, or that it
// is still free.
void OnlineVersusScene::drawMembers() const {
    const RoomMembers& list = peer_->members();
    for (int seat = 0; seat < peer_->seats(); ++seat) {
        const RoomMember* holder = nullptr;
        for (const RoomMember& member : list.members)
            if (seat >= member.firstSeat && seat < member.firstSeat + member.localSeats) holder = &member;
        const int y = kCodeY + 14 + kLineHeight * seat;
        if (holder == nullptr) {
            drawText(kMenuLabelX + 24, y, renderer_, texture(IMG_FONT_GRAY), "%s  FREE", seatName(seat).c_str());
            continue;
        }
        const std::string name = holder->name.empty() ? "PLAYER" : holder->name;
        const std::string rating = holder->rating ? std::to_string(holder->rating->rating) : "-";
        drawText(kMenuLabelX + 24, y, renderer_, texture(IMG_WHITEFONT), "%s  %-12s %5s  PING %d%s",
                 seatName(seat).c_str(), name.c_str(), rating.c_str(), holder->pingMs,
                 peer_->isOwn(seat) ? "  YOU" : "");
    }
}

void OnlineVersusScene::drawNotice() const {
    int y = kMenuPageRowsY;
    for (const std::string& line : wrapText(notice, kMenuLineChars)) {
        drawText(kMenuLabelX - kMenuTextAdvance, y, renderer_, texture(IMG_WHITEFONT), "%s", line.c_str());
        y += kLineHeight;
    }
    drawText(kMenuLabelX - kMenuTextAdvance, y + kLineHeight, renderer_, texture(IMG_FONT_GRAY), "%s: OK",
             buttonName(BTN_A).c_str());
}

void OnlineVersusScene::drawMatch() const {
    if (!peer_ || !peer_->session()) return;
    const VersusMatch& match = peer_->session()->shown().match.match;
    std::string hint;
    if (match.shownPhase() == VersusPhase::Join && !quick_)
        hint = computerJoinHint(buttonName(BTN_C), buttonName(BTN_D), match.nextComputerStrength());
    const auto name = [this](int button) { return buttonName(button); };
    // After a round, everyone's confirm in the join is a rematch in the
    // same room.
    bool rematch = false;
    for (const VersusPlayer& player : match.players) rematch = rematch || player.wins > 0;
    drawVersusMatch(match, {*renderer_, textures_},
                    {hint, buttonName(BTN_A) + (rematch ? ":REMATCH" : ":READY") + " ESC:LEAVE",
                     versusPlayHint(name, "ESC:LEAVE")});
    drawOwnSeats();
    drawLeavers();
    drawStatusLine();
    drawWaiting();
}

// Which columns this machine plays: "1P YOU" at their top.
void OnlineVersusScene::drawOwnSeats() const {
    for (int i = 0; i < peer_->localSeats(); ++i) {
        const int seat = peer_->firstSeat() + i;
        drawText(kColumnWidth * seat + kYouX, kColumnTop + kYouY, renderer_, texture(IMG_WHITEFONT), "%s YOU",
                 seatName(seat).c_str());
    }
}

// For a few seconds after a seat's player left, or its machine stopped
// answering and was let go, its column says so.
void OnlineVersusScene::drawLeavers() const {
    const auto* session = peer_->session();
    for (int seat = 0; seat < session->seats(); ++seat) {
        const std::optional<int> from = session->computerFrom(seat);
        if (!from || session->frame() - *from >= kLeftShownFrames) continue;
        const int left = kColumnWidth * seat;
        renderer_->setTransform(1.0f, 1.0f, 0, 0, 0);
        renderer_->setSourceRect(0, 0, kColumnWidth, kLeftBoxHeight);
        renderer_->draw(texture(IMG_BLANK), static_cast<float>(left), kLeftBoxY, true, kWaitBandAlpha, 255, 255, 255);
        const int white = texture(IMG_WHITEFONT);
        drawCentredIn(*renderer_, white, left, kColumnWidth, kLeftBoxY + 6, seatName(seat) + " LEFT -");
        drawCentredIn(*renderer_, white, left, kColumnWidth, kLeftBoxY + 16, "A COMPUTER");
        drawCentredIn(*renderer_, white, left, kColumnWidth, kLeftBoxY + 26, "PLAYS ON");
    }
}

// The players the room still waits for, as the server counts them.
int OnlineVersusScene::missingPlayers() const { return std::max(0, peer_->seats() - peer_->seatsTaken()); }

// Who the match waits for, and the seconds before a computer takes the
// seat; or, on the machine whose connection went, that it is coming back.
void OnlineVersusScene::drawWaiting() const {
    if (peer_->returning()) return drawBand("RECONNECTING", "A COMPUTER PLAYS YOUR SEAT MEANWHILE");
    if (peer_->catchingUp()) return drawBand("CATCHING UP", "BACK IN YOUR SEAT");
    const std::optional<PeerLink::Waiting> waiting = peer_->waitingFor();
    if (!waiting) return;
    const auto seconds = static_cast<int>((waiting->handOverInMs + 999) / 1000);
    drawBand("WAITING FOR " + seatName(waiting->seat), "A COMPUTER TAKES THE SEAT IN " + std::to_string(seconds));
}

// A band across the wells: a headline in big letters, a line beneath.
void OnlineVersusScene::drawBand(const std::string& headline, const std::string& detail) const {
    renderer_->setTransform(1.0f, 1.0f, 0, 0, 0);
    renderer_->setSourceRect(0, 0, kFrameWidth, kWaitBandHeight);
    renderer_->draw(texture(IMG_BLANK), 0, kWaitBandY, true, kWaitBandAlpha, 255, 255, 255);
    const int width = kBigCell * static_cast<int>(headline.size());
    drawTextCells((kFrameWidth - width) / 2, kWaitBandY + 6, renderer_, texture(IMG_FONT_BIG), kBigCell, kBigCell, 0,
                  "%s", headline.c_str());
    drawCentred(*renderer_, texture(IMG_FONT), kWaitBandY + 28, detail);
}

// Small, at the top edge: what the connection costs right now.
void OnlineVersusScene::drawStatusLine() const {
    if (!peer_) return;
    drawText(2, kStatusY, renderer_, texture(IMG_FONT_GRAY), "PING %d  ROLLBACK %d", peer_->pingMs(), recentRollback_);
    if (const int watchers = peer_->members().watchers; watchers > 0)
        drawText(kFrameWidth - 2 - kMenuTextAdvance * 12, kStatusY, renderer_, texture(IMG_FONT_GRAY), "WATCHING: %d",
                 watchers);
}

}  // namespace morvane
