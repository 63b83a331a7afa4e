#!/usr/bin/env bash
# A disk that fills up during the run, and a directory on a read-only file
# system, made for real on small tmpfs mounts (root ignores mode bits, so a
# read-only directory has to be a read-only mount). The run says why it
# stopped, exits 1 and leaves no temporary file and the earlier dagoma0.g as
# it was, in the terminal too. Exits 77 (skipped) where nothing can be
# mounted.
set -euo pipefail
visor="$1"
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/check_lib.sh"
work="$(mktemp -d)"
disk="$work/disk"
mkdir "$disk"
cleanup() {
  tmux_stop
  umount -l "$disk" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=1m visor-test "$disk" 2>/dev/null; then
  echo "skipped: a tmpfs cannot be mounted here"
  exit 77
fi

full_message='visor: Cannot write dagoma0.g: No space left on device.'
read_only_message='visor: Cannot write dagoma0.g: no temporary file can be made in the current directory: Read-only file system.'

check_left_alone() {  # check_left_alone CASE
  earlier_file_intact "$disk" || fail "$1: earlier dagoma0.g touched"
  [ "$(temporary_files "$disk")" -eq 0 ] || fail "$1: temporary file left"
  [ "$(df --output=used -B1 "$disk" | tail -n 1)" -lt 65536 ] || fail "$1: space not given back"
}

# Standard input and output as plain files.
plant_earlier_file "$disk"
status=0
(cd "$disk" && printf '0.3\n210\n230\n\n' | "$visor" > "$work/out.txt" 2> "$work/err.txt") || status=$?
[ "$status" -eq 1 ] || fail "full disk: exit code $status"
[ "$(cat "$work/err.txt")" = "$full_message" ] || fail "full disk: $(cat "$work/err.txt")"
check_left_alone "full disk"

# In a terminal: the message comes after the terminal is given back.
tmux_start "$work" 130 30 "cd disk && stty -g > ../modes.before && $visor; code=\$?; stty -g > ../modes.after; (exit \$code)"
tmux_wait_for "Enter calibrating point" 180
tmux_keys 0.3 Enter
tmux_wait_for "Enter heating temperature" 180
tmux_keys 210 Enter
tmux_wait_for "Enter speed value" 180
tmux_keys 230 Enter
tmux_wait_for "exit=" 180
tmux_screen | grep -qx "exit=1" || fail "full disk in a terminal: exit code"
tmux_screen | grep -qxF "$full_message" || fail "full disk in a terminal: message"
[ "$(tmux -S "$TMUX_SOCKET" display-message -p -t t '#{alternate_on}#{cursor_flag}#{keypad_flag}')" = 010 ] ||
  fail "full disk in a terminal: terminal not given back"
cmp -s "$work/modes.before" "$work/modes.after" || fail "full disk in a terminal: terminal modes changed"
check_left_alone "full disk in a terminal"
tmux_stop

# A read-only file system under the current directory: told before the
# form asks for anything, and so with the entries as arguments.
mount -o remount,ro "$disk"
for arguments in "" "0.3 210 230"; do
  status=0
  # shellcheck disable=SC2086
  (cd "$disk" && printf '0.3\n210\n230\n\n' | "$visor" $arguments > "$work/out.txt" 2> "$work/err.txt") || status=$?
  [ "$status" -eq 1 ] || fail "read-only directory ($arguments): exit code $status"
  [ "$(cat "$work/err.txt")" = "$read_only_message" ] || fail "read-only directory: $(cat "$work/err.txt")"
  [ ! -s "$work/out.txt" ] || fail "read-only directory ($arguments): $(cat "$work/out.txt")"
  check_left_alone "read-only directory ($arguments)"
done
echo ok
