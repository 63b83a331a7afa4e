#!/usr/bin/env bash
# Times visor-inspect on a G-code file: several runs each without and with
# --png; prints the median wall time, the median CPU time (user + system,
# steadier than wall time on a shared machine) and the peak resident memory.
# usage: preflight/bench.sh [VISOR_INSPECT] [FILE.g] [RUNS]
set -eu
exe=${1:-build/dev/preflight/visor-inspect}
file=${2:-${VISOR_REFERENCE_FILE:-dagoma0.g}}
runs=${3:-7}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

[[ -x $exe ]] || { echo "bench: no executable at $exe" >&2; exit 2; }
[[ -r $file ]] || { echo "bench: cannot read $file" >&2; exit 2; }
echo "file: $file ($(wc -c <"$file") bytes), $runs runs each, $(nproc) cores"

# median of the numbers on standard input
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {
  local label=$1
  shift
  "$exe" "$@" "$file" >/dev/null  # warm the page cache
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%e %M %U %S' -o "$scratch/time" "$exe" "$@" "$file" >/dev/null || true
    cat "$scratch/time" >>"$scratch/$label"
  done
  printf '%-9s wall median %s s (min %s, max %s), CPU median %s s, peak memory %s MiB\n' "$label" \
    "$(cut -d' ' -f1 "$scratch/$label" | median)" \
    "$(cut -d' ' -f1 "$scratch/$label" | sort -n | head -1)" \
    "$(cut -d' ' -f1 "$scratch/$label" | sort -n | tail -1)" \
    "$(awk '{ printf "%.2f\n", $3 + $4 }' "$scratch/$label" | median)" \
    "$(cut -d' ' -f2 "$scratch/$label" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }')"
}

measure report
measure with-png --png "$scratch/visor.png"
