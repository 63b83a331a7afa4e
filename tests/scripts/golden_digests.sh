#!/usr/bin/env bash
# Runs the tool for every entry of the digests table, typed through standard
# input, and compares line count, size and SHA-256 of the file it writes.
set -euo pipefail
visor="$1"
table="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
while IFS=$'\t' read -r calibration temperature speed lines bytes digest; do
  case "$calibration" in '#'*|'') continue ;; esac
  rm -f "$work/dagoma0.g"
  (cd "$work" && printf '%s\n%s\n%s\n\n' "$calibration" "$temperature" "$speed" | "$visor" >/dev/null)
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
[ "$failures" -eq 0 ]
