#!/usr/bin/env bash
# Times visor-inspect on a G-code file, interleaved so that each pair of
# runs meets the same moment of a shared machine: the report alone
# (--no-verify), the report with the comparison against visor's output
# (the default), and with --png. Prints median, 90th percentile and worst
# of the wall times, the median CPU time (user + system) and the peak
# resident memory, and the verification's cost as the difference within
# each pair. Given the Windows build too, it runs that under Wine in each
# round and prints its time against the Linux build's report.
# usage: preflight/bench.sh [VISOR_INSPECT] [FILE.g] [RUNS] [VISOR_INSPECT_EXE]
set -eu
exe=${1:-build/dev/preflight/visor-inspect}
file=${2:-${VISOR_REFERENCE_FILE:-dagoma0.g}}
runs=${3:-9}
windows_exe=${4:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

[[ -x $exe ]] || { echo "bench: no executable at $exe" >&2; exit 2; }
[[ -r $file ]] || { echo "bench: cannot read $file" >&2; exit 2; }
echo "file: $file ($(wc -c <"$file") bytes), $runs runs each, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

# quantile Q (0 to 1) of the numbers on standard input, nearest rank
quantile() { sort -n | awk -v q="$1" '{ v[NR] = $1 } END { i = int(q * NR + 0.999999); if (i < 1) i = 1; print v[i] }'; }

run() {
  local label=$1
  shift
  /usr/bin/time -f '%e %M %U %S' -o "$scratch/time" "$@" "$file" >/dev/null || true
  cat "$scratch/time" >>"$scratch/$label"
}

summary() {
  local label=$1
  printf '%-9s wall median %s s, p90 %s s, worst %s s; CPU median %s s; peak memory %s MiB\n' "$label" \
    "$(cut -d' ' -f1 "$scratch/$label" | quantile 0.5)" \
    "$(cut -d' ' -f1 "$scratch/$label" | quantile 0.9)" \
    "$(cut -d' ' -f1 "$scratch/$label" | quantile 1)" \
    "$(awk '{ printf "%.2f\n", $3 + $4 }' "$scratch/$label" | quantile 0.5)" \
    "$(cut -d' ' -f2 "$scratch/$label" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }')"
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
  [[ -z $windows_exe ]] || run windows "${wine[@]}" 2>/dev/null
done
summary report
summary verified
summary with-png
paste -d' ' "$scratch/report" "$scratch/verified" | awk '{ printf "%.2f\n", $5 - $1 }' >"$scratch/added"
printf 'verification adds (within each pair): median %s s, p90 %s s, worst %s s\n' \
  "$(quantile 0.5 <"$scratch/added")" "$(quantile 0.9 <"$scratch/added")" "$(quantile 1 <"$scratch/added")"
if [[ -n $windows_exe ]]; then
  summary windows
  paste -d' ' "$scratch/verified" "$scratch/windows" | awk '{ printf "%.2f\n", $5 / $1 }' >"$scratch/ratio"
  printf 'Windows build under Wine / Linux build (within each round): median %s, p90 %s, worst %s\n' \
    "$(quantile 0.5 <"$scratch/ratio")" "$(quantile 0.9 <"$scratch/ratio")" "$(quantile 1 <"$scratch/ratio")"
fi
