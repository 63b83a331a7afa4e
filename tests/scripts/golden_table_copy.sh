#!/usr/bin/env bash
# The digests table the tests read is a copy kept in the repository; where
# the table it was copied from is at hand, the two must be the same.
# Usage: golden_table_copy.sh COPY ORIGINAL   (exit 77: no ORIGINAL, skipped)
set -euo pipefail
copy="$1"
original="$2"
if [ ! -f "$original" ]; then
  echo "skipped: $original is not here, so $copy is not compared with it"
  exit 77
fi
cmp "$copy" "$original" || { echo "FAIL: $copy differs from $original"; exit 1; }
echo "ok   $copy is the same as $original"
