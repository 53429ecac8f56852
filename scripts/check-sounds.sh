#!/usr/bin/env bash
# Measures every generated sound with sox: peak level, DC offset, the first
# and last samples (a clip that does not start and end at 0 clicks) and, for
# the music loops, the step from the last sample back to the first (the seam)
# beside the largest step inside the loop.
# usage: scripts/check-sounds.sh [RUN_FOLDER]   (default build/release/run)
set -eu  # no pipefail: cutting a decode short with head is intended

run=${1:-build/release/run}
sample() { od -An -td2 | tr -s ' \n' '\n' | sed '/^$/d'; }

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
