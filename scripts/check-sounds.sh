#!/usr/bin/env bash
# Measures the game's sound with sox, file by file and as the game mixes it.
#
# Every generated sound: peak level, DC offset, the first and last samples (a
# clip that does not start and end at 0 clicks) and, for the music loops, the
# step from the last sample back to the first (the seam) beside the largest
# step inside the loop.
#
# Then the mix: the real game plays the recorded versus round with three
# computers (tools/sim/scripts/versus-computers.keys, played in by the preload
# library of bench/) under Xvfb, with both volumes at 10 and SDL's disk audio
# driver writing what the device would get. Sixteen effects and the music can
# sum past full scale; the check fails if any sample of the recording reaches
# it (the 16-bit device's 32767).
#
# usage: scripts/check-sounds.sh [RUN_FOLDER [SECONDS]]
#   RUN_FOLDER defaults to build/release/run; the game and the preload library
#   are taken from the build folder above it. SECONDS (default 75) of the
#   game are recorded: the round starts about 8 s in.
set -eu  # no pipefail: cutting a decode short with head is intended

run=${1:-build/release/run}
seconds=${2:-75}
build=$(cd "$run/.." && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
# -v: od would otherwise print a run of repeated lines as one "*".
sample() { od -An -v -td2 | tr -s ' \n' '\n' | sed '/^$/d'; }

printf '%-28s %8s %10s %6s %6s\n' file "peak dB" "DC" first last
for file in "$run"/sound/*.wav "$run"/music/*.ogg; do
    stats=$(sox "$file" -n stats 2>&1)
    peak=$(awk '/Pk lev dB/ {print $4}' <<<"$stats")
    dc=$(awk '/DC offset/ {print $3}' <<<"$stats")
    first=$(sox "$file" -t s16 -c 1 - 2>/dev/null | head -c 2 | sample)
    last=$(sox "$file" -t s16 -c 1 - 2>/dev/null | tail -c 2 | sample)
    line=$(printf '%-28s %8s %10s %6s %6s' "${file#"$run"/}" "$peak" "$dc" "$first" "$last")
    if [[ $file == *.ogg ]]; then
        largest=$(sox "$file" -t s16 -c 1 - 2>/dev/null | sample |
            awk 'NR > 1 { d = $1 - p; if (d < 0) d = -d; if (d > m) m = d } { p = $1 } END { print m }')
        line+=$(printf '   seam step %d, largest step inside %d' "$(( first > last ? first - last : last - first ))" "$largest")
    fi
    echo "$line"
done

# --- the mixed round ---
game=$build/morvane
shim=$build/bench/libmorvane-scripted-input.so
for needed in "$game" "$shim"; do
    [[ -e $needed ]] || { echo "check-sounds: $needed is missing (build the targets morvane and morvane-scripted-input)" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "check-sounds: Xvfb is missing (apt-get install xvfb)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cp -r "$run" "$work/run"
cp "$root/data/setting.ini" "$work/run/setting.ini"
sed -i 's/^EffectVolume=.*/EffectVolume=10/; s/^MusicVolume=.*/MusicVolume=10/' "$work/run/setting.ini"

display=90
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1

recording=$work/round.f32  # mono 32-bit float at 44.1 kHz, as the mixer works
# /usr/bin/time (when there) outside timeout: it reports the game's peak memory.
measure=()
[[ -x /usr/bin/time ]] && measure=(/usr/bin/time -f %M -o "$work/peak-kib")
(cd "$work/run" && DISPLAY=":$display" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$recording" \
    LD_PRELOAD="$shim" MORVANE_SCRIPT_KEYS="$root/tools/sim/scripts/versus-computers.keys" \
    "${measure[@]}" timeout -s TERM "$seconds" "$game" 2>"$work/game.err") || true
raw=(-t f32 -r 44100 -c 1)
[[ -s $recording ]] || { echo "check-sounds: the game recorded nothing:" >&2; cat "$work/game.err" >&2; exit 1; }

stats=$(sox "${raw[@]}" "$recording" -n stats 2>&1)
length=$(awk '/Length s/ {print $3}' <<<"$stats")
peak=$(awk '/Pk lev dB/ {print $4}' <<<"$stats")
dc=$(awk '/DC offset/ {print $3}' <<<"$stats")
# As the device gets it: 16 bits, no dither; full scale is either end.
full=$(sox -D "${raw[@]}" "$recording" -t s16 - 2>/dev/null | sample | awk '$1 + 0 >= 32767 || $1 + 0 <= -32767 { n++ } END { print n + 0 }')
printf 'mixed round at volumes 10/10: %s s, peak %s dB, DC %s, samples at full scale %d' "$length" "$peak" "$dc" "$full"
# The last line: time first notes the exit status the TERM gave.
[[ -s $work/peak-kib ]] && awk 'END { printf ", game peak memory %.1f MB", $1 / 1024 }' "$work/peak-kib"
echo
if (( full > 0 )); then
    echo "check-sounds: the mix reaches full scale" >&2
    exit 1
fi
