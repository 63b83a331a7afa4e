#!/usr/bin/env bash
# Times visor-inspect on a G-code file, interleaved so that each pair of
# runs meets the same moment of a shared machine: the report alone
# (--no-verify), the report with the comparison against visor's output
# (the default), and with --png. Prints median, 90th percentile and worst
# of the wall times, the median and worst CPU time (user + system), the peak
# resident memory, and the verification's cost as the difference within
# each pair. Given the Windows build too, it runs that under Wine in each
# round and prints its time against the Linux build's report.
#
# Then the same three runs on files made to be hard, each made by awk in a
# scratch folder and removed at the end: millions of distinct heights;
# millions of distinct positions and feeds, the moves crossing the bed;
# wide strokes overlapping in a 6 mm window; visor's file after five lines
# of more than a mebibyte; the file with its last height damaged (the costliest search for
# the calibrating point); and 1 GiB, the most the tool reads, of a rising
# spiral whose every move has a height, a position and a feed of its own.
# It ends with the peak memory of every run, and the report's time per
# GiB on the largest file.
#
# usage: preflight/bench.sh [VISOR_INSPECT] [FILE.g] [RUNS] [VISOR_INSPECT_EXE]
# environment: BENCH_HARD_RUNS rounds on each hard file (default 3; 0 skips
# them), BENCH_TIMEOUT seconds a run may take (default 600), TMPDIR where
# the files go (2 GiB free: the 1 GiB file and its picture).
set -eu
exe=${1:-build/dev/preflight/visor-inspect}
file=${2:-${VISOR_REFERENCE_FILE:-dagoma0.g}}
runs=${3:-9}
windows_exe=${4:-}
hard_runs=${BENCH_HARD_RUNS:-3}
limit=${BENCH_TIMEOUT:-600}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

[[ -x $exe ]] || { echo "bench: no executable at $exe" >&2; exit 2; }
[[ -r $file ]] || { echo "bench: cannot read $file" >&2; exit 2; }
echo "file: $file ($(wc -c <"$file") bytes), $runs runs each, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

# quantile Q (0 to 1) of the numbers on standard input, nearest rank
quantile() { sort -n | awk -v q="$1" '{ v[NR] = $1 } END { i = int(q * NR + 0.999999); if (i < 1) i = 1; print v[i] }'; }

# run LABEL COMMAND...: one run on $file, its wall time, peak memory, CPU
# and exit status (124 when it ran out of time) added to LABEL's record.
run() {
  local label=$1
  shift
  /usr/bin/time -f '%e %M %U %S %x' -o "$scratch/time" timeout "$limit" "$@" "$file" >/dev/null 2>&1 || true
  tail -1 "$scratch/time" >>"$scratch/$label"
}

summary() {
  local label=$1 shown=${2:-$1} late
  late=$(awk '$5 == 124' "$scratch/$label" | wc -l)
  printf '%-9s wall median %s s, p90 %s s, worst %s s; CPU median %s s, worst %s s; peak memory %s MiB%s\n' "$shown" \
    "$(cut -d' ' -f1 "$scratch/$label" | quantile 0.5)" \
    "$(cut -d' ' -f1 "$scratch/$label" | quantile 0.9)" \
    "$(cut -d' ' -f1 "$scratch/$label" | quantile 1)" \
    "$(awk '{ printf "%.2f\n", $3 + $4 }' "$scratch/$label" | quantile 0.5)" \
    "$(awk '{ printf "%.2f\n", $3 + $4 }' "$scratch/$label" | quantile 1)" \
    "$(cut -d' ' -f2 "$scratch/$label" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }')" \
    "$([[ $late -eq 0 ]] || echo "; $late of them stopped after $limit s")"
}

# Wine in the Windows build's own prefix, as its tests run it, with one
# wineserver kept for the whole benchmark: otherwise each run would also
# pay for starting Wine's server and services, which no Windows user does.
wine=()
if [[ -n $windows_exe ]]; then
  export WINEPREFIX
  WINEPREFIX=$(cd "$(dirname "$windows_exe")/.." && pwd)/wineprefix
  wine=("$here/cmake/wine-run" "$WINEPREFIX" "$windows_exe")
  [[ -f $WINEPREFIX/system.reg ]] || "${wine[@]}" --help </dev/null >/dev/null 2>&1 || true
  wineserver -k 2>/dev/null || true
  wineserver -p </dev/null >/dev/null 2>&1 &
  sleep 1
  trap 'wineserver -k; rm -rf "$scratch"' EXIT
  # Wine's services start with the first program and keep its files open.
  "${wine[@]}" "$file" </dev/null >/dev/null 2>&1 || true
fi
"$exe" "$file" >/dev/null || true  # warms the page cache
for _ in $(seq "$runs"); do
  run report "$exe" --no-verify
  run verified "$exe"
  run with-png "$exe" --png "$scratch/visor.png"
  [[ -z $windows_exe ]] || run windows "${wine[@]}"
done
summary report
summary verified
summary with-png
paste -d' ' "$scratch/report" "$scratch/verified" | awk '{ printf "%.2f\n", $6 - $1 }' >"$scratch/added"
printf 'verification adds (within each pair): median %s s, p90 %s s, worst %s s\n' \
  "$(quantile 0.5 <"$scratch/added")" "$(quantile 0.9 <"$scratch/added")" "$(quantile 1 <"$scratch/added")"
if [[ -n $windows_exe ]]; then
  summary windows
  paste -d' ' "$scratch/verified" "$scratch/windows" | awk '{ printf "%.2f\n", $6 / $1 }' >"$scratch/ratio"
  printf 'Windows build under Wine / Linux build (within each round): median %s, p90 %s, worst %s\n' \
    "$(quantile 0.5 <"$scratch/ratio")" "$(quantile 0.9 <"$scratch/ratio")" "$(quantile 1 <"$scratch/ratio")"
fi
[[ $hard_runs -gt 0 ]] || exit 0

# The hard files. Most start as visor's file does, so that the runs with
# the comparison compare. Extruding moves have E rising by 0.01 mm.
hard=$scratch/hard
mkdir "$hard"
start() { head -5 "$file"; }
{
  start
  awk 'BEGIN { for (i = 1; i <= 3000000; i++) printf "G1 Z%.6f E%.2f\n", 0.3 + i * 0.000123, i / 100 }'
} >"$hard/heights.g"
{
  start
  awk 'BEGIN { srand(1); for (i = 1; i <= 3000000; i++)
    printf "G1 F%d X%.4f Y%.4f E%.2f\n", 600 + i, 200 * rand() - 100, 200 * rand() - 100, i / 100 }'
} >"$hard/positions.g"
# The strokes alone, so that each crosses the whole picture.
awk 'BEGIN { print "M109 S210"; print "G1 X-3 Y0 Z0.3"
  for (i = 1; ; i++) printf "G1 X%d Y%.3f E%.2f\n", i % 2 ? 3 : -3, (i % 6000) / 1000, i / 100 }' 2>/dev/null |
  head -c 22000000 >"$hard/strokes.g"
{
  # The first lines are kept for the comparison: these are cut at 1 MiB.
  awk 'BEGIN { line = "G1 X1"; while (length(line) < 1048576) line = line line; for (i = 0; i < 5; i++) print line }'
  cat "$file"
} >"$hard/long-lines.g"
last_height=$(grep -n 'Z' "$file" | tail -1 | cut -d: -f1)
awk -v n="$last_height" 'NR == n { d = substr($0, length($0)); $0 = substr($0, 1, length($0) - 1) ((d + 1) % 10) } { print }' \
  "$file" >"$hard/damaged.g"
{
  start
  awk 'BEGIN { for (i = 1; ; i++) { t = i / 500
    printf "G1 F%d X%.4f Y%.4f Z%.6f E%.3f\n", 1000 + i % 100000, 90 * cos(t), 90 * sin(t), 0.3 + i * 0.00001, i / 100 } }'
} 2>/dev/null | head -c $((1 << 30)) >"$hard/1GiB.g"

echo
echo "hard files, $hard_runs runs each, load $(cut -d' ' -f1-3 /proc/loadavg)"
all=$scratch/all
for path in "$hard"/heights.g "$hard"/positions.g "$hard"/strokes.g "$hard"/long-lines.g "$hard"/damaged.g "$hard"/1GiB.g; do
  file=$path
  name=$(basename "$path" .g)
  echo "$name: $(wc -c <"$file") bytes, $(wc -l <"$file") lines"
  cat "$file" >/dev/null  # into the page cache
  for _ in $(seq "$hard_runs"); do
    run "$name-report" "$exe" --no-verify
    run "$name-verified" "$exe"
    run "$name-png" "$exe" --png "$scratch/hard.png"
  done
  summary "$name-report" "  report"
  summary "$name-verified" "  verified"
  summary "$name-png" "  with-png"
  cat "$scratch/$name-report" "$scratch/$name-verified" >>"$all"
  cat "$scratch/$name-png" >>"$all-png"
  rm -f "$scratch/hard.png"
done
printf 'peak memory over every hard run: %s MiB without --png, %s MiB with it\n' \
  "$(cut -d' ' -f2 "$all" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }')" \
  "$(cut -d' ' -f2 "$all-png" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }')"
printf 'report on 1 GiB: %s s of wall time, %s s of CPU (medians); worst CPU of a hard run without --png: %s s\n' \
  "$(cut -d' ' -f1 "$scratch/1GiB-report" | quantile 0.5)" \
  "$(awk '{ printf "%.2f\n", $3 + $4 }' "$scratch/1GiB-report" | quantile 0.5)" \
  "$(awk '{ printf "%.2f\n", $3 + $4 }' "$all" | quantile 1)"
