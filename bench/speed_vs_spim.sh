#!/usr/bin/env bash
# Runs the same tight integer loop (about 100 million instructions) under
# velmar-run and under spim, and prints both wall times and their ratio.
#   bench/speed_vs_spim.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${VELMAR_BUILD_DIR:-$root/build}}"
velmar_run="$build/Velmar2/gui/bin/velmar-run"
program="$root/bench/fixtures/tight_loop.s"

[[ -x "$velmar_run" ]] || { echo "no velmar-run at $velmar_run: build first" >&2; exit 1; }
command -v spim > /dev/null || { echo "spim is not installed" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/tight_loop.s"
# Build once beforehand so that the timed run only loads and runs.
"$velmar_run" "$work/tight_loop.s" > /dev/null

# Wall time, and processor time (user + system), which shows the speed
# when other work shares the processors.
timed() { /usr/bin/time -f "%e %U %S" -o "$work/time" "$@"; }
wall() { cut -d' ' -f1 "$work/time"; }
cpu() { awk '{ print $2 + $3 }' "$work/time"; }

# The speed of a shared virtual machine wanders: velmar-run runs three times
# and the run with the median wall time counts.
for run in 1 2 3; do
    timed "$velmar_run" --stats "$work/tight_loop.obj" > "$work/velmar.out" 2> "$work/stats.$run"
    echo "$(wall) $(cpu) $run" >> "$work/runs"
done
read -r velmar_time velmar_cpu median_run < <(sort -n "$work/runs" | sed -n 2p)
cp "$work/stats.$median_run" "$work/stats"
velmar_output=$(cat "$work/velmar.out")

timed spim -quiet -file "$work/tight_loop.s" < /dev/null > "$work/spim.raw"
spim_output=$(sed '1,/^Loaded: /d' "$work/spim.raw")
spim_time=$(wall)
spim_cpu=$(cpu)

if [[ "$velmar_output" != "$spim_output" ]]; then
    echo "the two runs printed different results: $velmar_output / $spim_output" >&2
    exit 1
fi
instructions=$(sed -n 's/^velmar-run: \([0-9]*\) instructions.*/\1/p' "$work/stats")
printf 'instructions executed: %s\n' "$instructions"
printf 'velmar-run: wall times %s s\n' "$(cut -d' ' -f1 "$work/runs" | paste -sd' ')"
printf 'velmar-run: %8.3f s wall %8.3f s processor  (%s)\n' "$velmar_time" "$velmar_cpu" \
    "$(sed 's/^velmar-run: //' "$work/stats")"
printf 'spim:       %8.3f s wall %8.3f s processor\n' "$spim_time" "$spim_cpu"
printf 'ratio spim / velmar-run: %.1f by wall time, %.1f by processor time\n' \
    "$(echo "$spim_time / $velmar_time" | bc -l)" "$(echo "$spim_cpu / $velmar_cpu" | bc -l)"
printf 'velmar-run: %.0f million instructions/s by wall time, %.0f by processor time\n' \
    "$(echo "$instructions / $velmar_time / 1000000" | bc -l)" \
    "$(echo "$instructions / $velmar_cpu / 1000000" | bc -l)"
