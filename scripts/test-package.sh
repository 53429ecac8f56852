#!/usr/bin/env bash
# The Debian package as a player meets it: built by scripts/package.sh,
# checked by lintian, desktop-file-validate and appstreamcli, installed, the
# game started from / by an ordinary user with empty home folders under Xvfb
# (its title must show), a recorded NORMAL game finished by morvane-sim so
# that the record and its replay land in the player's XDG folder, the
# installed data untouched by play, and the player's files still there after
# the package is removed. Needs root (dpkg, a test user); leaves the package
# removed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --tests

deb=$(bash scripts/package.sh | tail -1)
echo "== package $deb ($(du -h "$deb" | cut -f1))"
fail() { echo "test-package: $*" >&2; exit 1; }

# Lintian's errors fail; its warnings and notes are printed.
lint=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[ -n "$lint" ] && echo "$lint"
grep -q '^E:' <<<"$lint" && fail "lintian found errors"
[ -z "$(desktop-file-validate packaging/org.morvane.Morvane.desktop)" ] || fail "desktop entry not valid"
appstreamcli validate --no-net packaging/org.morvane.Morvane.metainfo.xml >/dev/null || fail "metainfo not valid"

user=morvane-test
id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
work=$(mktemp -d)
display=:$((90 + RANDOM % 9))
cleanup() {
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
    dpkg -r morvane >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home"
cp tools/sim/scripts/single-normal-game.keys "$work/"
chown -R "$user" "$work"
chmod 755 "$work"

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$(realpath "$deb")" >/dev/null
data=/usr/share/games/morvane
before=$(find "$data" -type f -exec md5sum {} + | sort)

# As the player: an empty home, the XDG folders inside it, started from /.
as_player() {
    (cd / && runuser -u "$user" -- env -i PATH=/usr/bin:/bin:/usr/games HOME="$work/home" \
        XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" DISPLAY="$display" \
        SDL_AUDIODRIVER=dummy "$@")
}

Xvfb "$display" -ac -screen 0 640x480x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
as_player timeout 8 morvane &
game=$!
sleep 5
DISPLAY=$display import -window root "$work/title.png"
wait "$game" || true
lit=$(convert "$work/title.png" -colorspace gray -threshold 6% -format '%[fx:mean]' info:)
echo "== title: $(awk -v f="$lit" 'BEGIN { printf "%.0f%%", f * 100 }') of the screen lit"
awk -v f="$lit" 'BEGIN { exit !(f > 0.5) }' || fail "the title did not show (mostly black)"
[ -f "$work/home/config/morvane/setting.ini" ] || fail "no setting.ini in the player's config folder"

as_player morvane-sim --frames 9700 --ticks 5000 --keys "$work/single-normal-game.keys" >/dev/null
records=$work/home/data/morvane
grep -q '^5100 ' "$records/normalscore.dat" || fail "the NORMAL record is not in $records"
replay=$(ls "$records"/normal-5100-*.rpl 2>/dev/null | head -1)
[ -n "$replay" ] || fail "the record's replay is not in $records"
as_player morvane-sim --replay "$replay" --verify | grep -q 'replay verified' || fail "the replay does not verify"
echo "== record and replay in the player's folder: $(basename "$replay")"

[ "$before" = "$(find "$data" -type f -exec md5sum {} + | sort)" ] || fail "play changed the installed data"

dpkg -r morvane >/dev/null
[ ! -e /usr/games/morvane ] || fail "the program is still there after removal"
[ -f "$replay" ] && [ -f "$work/home/config/morvane/setting.ini" ] || fail "removal took the player's files"
echo "== package: 4 checks, installed, played, removed; the player's files kept"
