#!/usr/bin/env bash
# What stands at dagoma0.g before a run: a directory or a read-only file is
# refused with a clear message and left as it was; a symbolic link is
# replaced, not followed; and two runs at once both complete, leaving one
# whole file, never a mix.
set -euo pipefail
visor="$1"
table="$2"
source "$(dirname "$0")/check_lib.sh"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"

entries() { printf '%s\n%s\n%s\n\n' "$@"; }

# Each case: how to make the obstacle, what the run says.
directory_message='visor: Cannot write dagoma0.g: a directory of that name is in the way.'
read_only_message='visor: Cannot replace dagoma0.g: the file is read-only; it was left as it was.'
cases=(
  "mkdir dagoma0.g && echo kept > dagoma0.g/inside | $directory_message"
  "plant_earlier_file . && chmod 444 dagoma0.g     | $read_only_message"
  "plant_earlier_file . && chmod 400 dagoma0.g     | $read_only_message"
  "plant_earlier_file . && chmod 000 dagoma0.g     | $read_only_message"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r make message <<<"$entry"
  message="${message# }"
  rm -rf dagoma0.g
  eval "$make"
  before="$(stat -c '%F %a %Y %s' dagoma0.g)"
  status=0
  entries 0.3 210 230 | "$visor" > out.txt 2> err.txt || status=$?
  [ "$status" -eq 1 ] || fail "$make: exit code $status"
  [ "$(cat err.txt)" = "$message" ] || fail "$make: $(cat err.txt)"
  [ "$(stat -c '%F %a %Y %s' dagoma0.g)" = "$before" ] || fail "$make: dagoma0.g changed"
  [ ! -d dagoma0.g ] || [ "$(cat dagoma0.g/inside)" = kept ] || fail "$make: directory changed"
  [ ! -f dagoma0.g ] || [ "$(cat dagoma0.g)" = earlier ] || fail "$make: file changed"
  [ "$(temporary_files .)" -eq 0 ] || fail "$make: temporary file left"
done
rm -rf dagoma0.g

# Two runs at the same time, with different entries, into a dagoma0.g that
# is a symbolic link to a file elsewhere.
mkdir runs
echo target > target
ln -s ../target runs/dagoma0.g
(cd runs && entries 0.3 210 230 | "$visor" > ../first.txt) &
first=$!
(cd runs && entries 200 270 600 | "$visor" > ../second.txt) &
second=$!
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "first of two runs: exit code $status"
wait "$second" || status=$?
[ "$status" -eq 0 ] || fail "second of two runs: exit code $status"
[ "$(cat target)" = target ] || fail "the link's target was written"
[ -f runs/dagoma0.g ] && [ ! -L runs/dagoma0.g ] || fail "the link was not replaced by a file"
digest="$(file_digest runs/dagoma0.g)"
[ "$digest" = "$(golden_digest "$table" 0.3 210 230)" ] || [ "$digest" = "$(golden_digest "$table" 200 270 600)" ] ||
  fail "two runs at once left neither complete file"
[ "$(temporary_files runs)" -eq 0 ] || fail "two runs at once: temporary file left"
echo ok
