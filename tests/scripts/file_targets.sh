#!/usr/bin/env bash
# What stands at dagoma0.g before a run. Only a regular file is replaced:
# a directory, a FIFO, a socket, a device, a read-only file, a loop of
# links or a link that another user planted in a sticky directory anyone
# may write to is refused with a clear message, and nothing is written
# anywhere. Whatever is replaced keeps its identity: its permissions carry
# over, a symbolic link of the user's is followed and stays, a hard link
# that the rename splits is told; as root, owner, group, ACL and extended
# attributes carry over too. Two runs at once both complete, leaving one
# whole file, never a mix; a file-size limit ends the run with its reason.
# usage: file_targets.sh [--as-root] VISOR TABLE
#   --as-root  only the cases that need root and the user nobody; exits 77
#              (skipped) without them
set -euo pipefail
as_root=""
if [ "${1:-}" = --as-root ]; then
  as_root=1
  shift
fi
visor="$1"
table="$2"
source "$(dirname "$0")/check_lib.sh"
source "$(dirname "$0")/path_kinds.sh"
if [ -n "$as_root" ] && { [ "$(id -u)" -ne 0 ] || ! id nobody > /dev/null 2>&1; }; then
  echo "skipped: needs root and the user nobody"
  exit 77
fi
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
chmod 755 "$work"
cd "$work"

entries() { printf '%s\n%s\n%s\n\n' "$@"; }
golden="$(golden_digest "$table" 0.3 210 230)"

run_program() { entries 0.3 210 230 | timeout 300 "$visor" > "$work/out.txt" 2> "$work/err.txt"; }
new_content() { [ -f "$1" ] && [ "$(file_digest "$1")" = "$golden" ]; }

if [ -n "$as_root" ]; then
  kind_table dagoma0.g 1 "visor: " root
  for tool in setfacl getfacl setfattr getfattr; do
    command -v "$tool" > /dev/null || fail "$tool is missing (Debian's acl and attr packages)"
  done

  # Root replacing another user's file: owner, group, ACL and extended
  # attributes carry over; set-user-ID and set-group-ID bits do not.
  mkdir identity
  plant_earlier_file identity
  chown nobody:nogroup identity/dagoma0.g
  chmod 6640 identity/dagoma0.g
  setfacl -m u:daemon:rw identity/dagoma0.g
  setfattr -n user.colour -v blue identity/dagoma0.g
  (cd identity && run_program) || fail "identity: exit code $?: $(cat err.txt)"
  new_content identity/dagoma0.g || fail "identity: file differs"
  [ "$(stat -c '%U:%G %a' identity/dagoma0.g)" = "nobody:nogroup 660" ] ||
    fail "identity: now $(stat -c '%U:%G %a' identity/dagoma0.g)"
  getfacl -p identity/dagoma0.g | grep -qx 'user:daemon:rw-' || fail "identity: ACL lost: $(getfacl -p identity/dagoma0.g)"
  [ "$(getfattr --only-values -n user.colour identity/dagoma0.g)" = blue ] || fail "identity: attribute lost"
  [ ! -s err.txt ] || fail "identity: $(cat err.txt)"

  # Another user replacing root's file in a directory open to all: the
  # owner and group cannot be given, and the run says so.
  mkdir -m 777 foreign
  plant_earlier_file foreign
  chmod 666 foreign/dagoma0.g
  status=0
  (cd foreign && entries 0.3 210 230 | setpriv --reuid=nobody --regid=nogroup --clear-groups "$visor" > "$work/out.txt" 2> "$work/err.txt") || status=$?
  [ "$status" -eq 0 ] || fail "another user: exit code $status: $(cat err.txt)"
  new_content foreign/dagoma0.g || fail "another user: file differs"
  [ "$(stat -c %U foreign/dagoma0.g)" = nobody ] || fail "another user: owned by $(stat -c %U foreign/dagoma0.g)"
  [ "$(cat err.txt)" = "visor: dagoma0.g could not keep the earlier file's owner and group: Operation not permitted." ] ||
    fail "another user: $(cat err.txt)"
  echo ok
  exit 0
fi

kind_table dagoma0.g 1 "visor: "

# A new file has the mode any new file gets: 0666 less the umask.
mkdir masked
(cd masked && umask 027 && run_program) || fail "umask: exit code $?"
[ "$(stat -c %a masked/dagoma0.g)" = 640 ] || fail "umask 027: mode $(stat -c %a masked/dagoma0.g)"

# Each case: how to make the obstacle, what the run says.
read_only_message='visor: Cannot replace dagoma0.g: the file is read-only; it was left as it was.'
cases=(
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
