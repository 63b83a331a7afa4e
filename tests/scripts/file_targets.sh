#!/usr/bin/env bash
# What stands at dagoma0.g before a run: a directory or a read-only file is
# refused with a clear message and left as it was. Whatever is replaced
# keeps its identity: its permissions carry over, a symbolic link is
# followed and stays, a hard link that the rename splits is told. Two runs
# at once both complete, leaving one whole file, never a mix; a file-size
# limit ends the run with its reason.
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

golden="$(golden_digest "$table" 0.3 210 230)"
run_visor() {  # run_visor DIRECTORY: a complete run there, which must succeed
  local status=0
  (cd "$1" && entries 0.3 210 230 | "$visor" > "$work/out.txt" 2> "$work/err.txt") || status=$?
  [ "$status" -eq 0 ] || fail "$1: exit code $status: $(cat "$work/err.txt")"
}

# The earlier file's permissions carry over to the new one; a second name
# of the earlier file keeps the earlier program, and the run says so.
mkdir hard
plant_earlier_file hard
chmod 640 hard/dagoma0.g
ln hard/dagoma0.g hard/copy.g
run_visor hard
[ "$(file_digest hard/dagoma0.g)" = "$golden" ] || fail "hard link: file differs"
[ "$(stat -c %a hard/dagoma0.g)" = 640 ] || fail "mode: now $(stat -c %a hard/dagoma0.g)"
[ "$(cat hard/copy.g)" = earlier ] || fail "hard link: the other name changed"
[ "$(cat err.txt)" = "visor: dagoma0.g had another name (a hard link), which keeps the earlier program." ] ||
  fail "hard link: $(cat err.txt)"

# A symbolic link, through a second one, to a file elsewhere: the link
# stays, the file it leads to gets the new program and keeps its mode, and
# the temporary file was made beside that file.
mkdir links elsewhere
printf 'earlier\n' > elsewhere/visor.g
chmod 600 elsewhere/visor.g
ln -s ../elsewhere/visor.g links/middle
ln -s middle links/dagoma0.g
run_visor links
[ "$(readlink links/dagoma0.g)" = middle ] && [ "$(readlink links/middle)" = ../elsewhere/visor.g ] ||
  fail "symbolic link: the links changed"
[ "$(file_digest elsewhere/visor.g)" = "$golden" ] || fail "symbolic link: the file it leads to differs"
[ "$(stat -c %a elsewhere/visor.g)" = 600 ] || fail "symbolic link: mode now $(stat -c %a elsewhere/visor.g)"
[ -z "$(find links elsewhere -name '.*-*')" ] || fail "symbolic link: temporary file left"

# A link to a file not there yet makes the file where the link leads.
rm elsewhere/visor.g
run_visor links
[ "$(file_digest elsewhere/visor.g)" = "$golden" ] || fail "dangling link: no file where it leads"
[ -L links/dagoma0.g ] || fail "dangling link: the link was replaced"

# A file-size limit: the write fails with the system's reason instead of
# killing the run.
mkdir limited
plant_earlier_file limited
status=0
(cd limited && ulimit -f 1000 && entries 0.3 210 230 | "$visor" > ../out.txt 2> ../err.txt) || status=$?
[ "$status" -eq 1 ] || fail "ulimit -f: exit code $status"
[ "$(cat err.txt)" = "visor: Cannot write dagoma0.g: File too large." ] || fail "ulimit -f: $(cat err.txt)"
earlier_file_intact limited || fail "ulimit -f: earlier dagoma0.g touched"
[ "$(temporary_files limited)" -eq 0 ] || fail "ulimit -f: temporary file left"

# Two runs at the same time, with different entries, through the link.
(cd links && entries 0.3 210 230 | "$visor" > ../first.txt) &
first=$!
(cd links && entries 200 270 600 | "$visor" > ../second.txt) &
second=$!
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "first of two runs: exit code $status"
wait "$second" || status=$?
[ "$status" -eq 0 ] || fail "second of two runs: exit code $status"
[ -L links/dagoma0.g ] || fail "two runs at once: the link was replaced"
digest="$(file_digest elsewhere/visor.g)"
[ "$digest" = "$golden" ] || [ "$digest" = "$(golden_digest "$table" 200 270 600)" ] ||
  fail "two runs at once left neither complete file"
[ -z "$(find links elsewhere -name '.*-*')" ] || fail "two runs at once: temporary file left"
echo ok
