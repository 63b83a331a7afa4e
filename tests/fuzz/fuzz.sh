#!/usr/bin/env bash
# Runs one fuzz target: the kept inputs first, then RUNS new inputs from a
# fixed seed, into a scratch corpus made anew each time.
# Usage: fuzz.sh FUZZER RUNS KEPT_DIRECTORY SCRATCH_DIRECTORY
set -euo pipefail
fuzzer="$1" runs="$2" kept="$3" scratch="$4"
rm -rf "$scratch"
mkdir -p "$scratch/corpus"
status=0
"$fuzzer" -seed=1 -runs="$runs" -max_len=512 -print_final_stats=1 \
  -artifact_prefix="$scratch/" "$scratch/corpus" "$kept" || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: the input that broke it is in $scratch; keep it in $kept once fixed" >&2
  exit "$status"
fi
