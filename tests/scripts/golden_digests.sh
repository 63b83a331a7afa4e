#!/usr/bin/env bash
# Runs the tool for every entry of the digests table, typed through standard
# input, and compares line count, size and SHA-256 of the file it writes.
# Usage: golden_digests.sh [--rows 1,3] VISOR TABLE [EMULATOR...]
#   --rows      only these entries of the table, counted from 1
#   EMULATOR    a command that runs VISOR, such as Wine for visor.exe
# Paths must be absolute: each run happens in a scratch directory.
set -euo pipefail
rows=""
if [ "${1:-}" = --rows ]; then
  rows=",$2,"
  shift 2
fi
visor="$1"
table="$2"
shift 2
emulator=("$@")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
checked=0
row=0
while IFS=$'\t' read -r calibration temperature speed lines bytes digest; do
  case "$calibration" in '#'*|'') continue ;; esac
  row=$((row + 1))
  if [ -n "$rows" ] && [[ "$rows" != *",$row,"* ]]; then continue; fi
  checked=$((checked + 1))
  rm -f "$work/dagoma0.g"
  (cd "$work" && printf '%s\n%s\n%s\n\n' "$calibration" "$temperature" "$speed" |
    "${emulator[@]}" "$visor" >/dev/null)
  got_lines=$(wc -l < "$work/dagoma0.g")
  got_bytes=$(stat -c %s "$work/dagoma0.g")
  got_digest=$(sha256sum "$work/dagoma0.g" | cut -d' ' -f1)
  if [ "$got_lines $got_bytes $got_digest" = "$lines $bytes $digest" ]; then
    echo "ok   $calibration $temperature $speed"
  else
    echo "FAIL $calibration $temperature $speed: $got_lines $got_bytes $got_digest"
    failures=$((failures + 1))
  fi
done < "$table"
# Rows asked for but missing from the table would otherwise pass unchecked.
asked=$(tr ',' '\n' <<<"${rows:1:-1}" | grep -c . || true)
if [ "$checked" -eq 0 ] || { [ -n "$rows" ] && [ "$checked" -ne "$asked" ]; }; then
  echo "FAIL checked $checked rows of ${rows:+the $asked asked for in }$table"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
