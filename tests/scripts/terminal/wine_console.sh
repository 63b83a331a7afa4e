#!/usr/bin/env bash
# visor.exe in Wine's console, in a terminal of its own, typed into with
# exact key records: the form and every key of the entry fields, the
# rejection with its pause, Ctrl+C at the form and while the file is
# written, complete runs on the main row and on the keypad, and the state
# the tool leaves in the console.
# Usage: wine_console.sh VISOR.exe CONSOLE_KEYS.exe CONSOLE_STATE.exe TABLE EMULATOR...
#   EMULATOR   the command that runs a Windows program (cmake/wine-run PREFIX)
# The console runs in a tmux pane: Wine's console started with standard
# input at its end (under `script`, say) invents a key record.
set -euo pipefail
visor="$1"
keys_exe="$2"
state_exe="$3"
table="$4"
shift 4
emulator=("$@")
source "$(dirname "$0")/../tmux_lib.sh"
source "$(dirname "$0")/../check_lib.sh"
work="$(mktemp -d)"
run="$work/run"
trap 'tmux_stop; rm -rf "$work"' EXIT

calibration="    Enter calibrating point (number between -40.000 and 200.000):"
temperature="    Enter heating temperature (depends on filament number between 170 and 270):"
speed="    Enter speed value (230 strongly encouraged 600 maximum):"
rejection="    Error:            typed number is invalid"
progress="    Progress:         |"
closing="    Created file:     dagoma0.g (in current directory)"
enter=0x0D

windows() { "${emulator[@]}" "$@" </dev/null; }
# Steps of console_keys against the running visor.exe. After a prompt,
# "ready" waits until the input queue was emptied: keys typed before that
# are dropped, as the form drops keys typed before its prompt.
keys() { windows "$keys_exe" visor.exe "$@" || fail "keys: $*"; }
console_state() { windows "$state_exe" visor.exe || fail "console state"; }

# The tool in a 130 by 30 pane, in an empty directory but for an earlier
# dagoma0.g; "--host COLUMNS ROWS" starts it from console_state, which
# first narrows the console's window and notes the state before and after.
start() {
  tmux_stop
  rm -rf "$run" "$work/exit-code" "$work/host-state"
  mkdir "$run"
  plant_earlier_file "$run"
  local command
  if [ "${1:-}" = --host ]; then
    command="$(printf '%q ' "${emulator[@]}" "$state_exe" --host ../host-state "$2" "$3" "\"Z:$visor\"")"
  else
    command="$(printf '%q ' "${emulator[@]}" "$visor")"
  fi
  tmux_start "$work" 130 30 "cd run && unset DISPLAY WAYLAND_DISPLAY && $command; echo \$? > ../exit-code"
  keys limit=120 "row=16:$calibration" ready limit=60
}

exit_code() {
  wait_until 60 test -s "$work/exit-code" || fail "the tool did not end"
  cat "$work/exit-code"
}

# The value on the line NAME of a state report.
state_value() { sed -n "s/^$1 //p" "$2"; }  # state_value NAME FILE

# Types a complete form on the keys given (a list of codes per entry) and
# compares the file with the digests table.
complete_run() {  # complete_run WHAT CALIBRATION TEMPERATURE SPEED CODES CODES CODES
  local what="$1" digest
  digest="$(golden_digest "$table" "$2" "$3" "$4")"
  [ -n "$digest" ] || fail "$what: no row $2 $3 $4 in $table"
  start
  keys "keys=$5,$enter" "row=17:$temperature" ready "keys=$6,$enter" "row=18:$speed" ready "keys=$7,$enter" \
    limit=600 "row=15:$closing" \
    "row=13:    Writing gcode:    G28" \
    "row=14:$progress$(printf '=%.0s' $(seq 80))|    100 %" \
    "row=16:$calibration  $2" "row=17:$temperature  $3" "row=18:$speed  $4" \
    keys=0x41
  [ "$(exit_code)" = 0 ] || fail "$what: exit code $(exit_code)"
  [ "$(file_digest "$run/dagoma0.g")" = "$digest" ] || fail "$what: dagoma0.g differs from the table"
  [ "$(temporary_files "$run")" -eq 0 ] || fail "$what: temporary file left"
  echo "ok   $what"
}

# Wine makes its prefix on first use, which may take longer than a wait.
windows "$state_exe" >/dev/null 2>&1 || true

# --- The form, in a console whose window is smaller than the form.
start --host 80 25
state="$work/state"
console_state > "$state"
before() { state_value "$1" <(sed -n '/^\[before\]/,/^\[after\]/p' "$work/host-state"); }
[ "$(before window)" = "80 25 at 0 0" ] || fail "the host did not narrow the window: $(before window)"
[ "$(before resize-and-maximise-bits)" = 0x50000 ] || fail "Wine's window was locked before the tool ran"
# ENABLE_PROCESSED_INPUT, the bit that makes Ctrl+C an event.
(( ($(before input-mode) & 1) == 0 )) || fail "the host left processed input on"
(( $(state_value input-mode "$state") == ($(before input-mode) | 1) )) || fail "processed input not turned on"
[ "$(state_value window "$state")" = "119 25 at 0 0" ] || fail "window not enlarged: $(state_value window "$state")"
[ "$(state_value buffer "$state")" = "130 30" ] || fail "buffer: $(state_value buffer "$state")"
[ "$(state_value title "$state")" = "Quillbrookworx | Magis" ] || fail "title"
[ "$(state_value code-pages "$state")" = "28591 28591" ] || fail "code pages"
[ "$(state_value cursor "$state")" = "1 hidden" ] || fail "cursor: $(state_value cursor "$state")"
[ "$(state_value resize-and-maximise-bits "$state")" = 0 ] || fail "window can still be resized"
# The frame's 258 cells and their neighbours, columns 0 to 119 of rows 9 to 21.
expected_frame="attributes 9: 0007 0c07 0407*116 1407 0007"
for row in $(seq 10 20); do expected_frame+=$'\n'"attributes $row: 0007 0807 0007*116 1007 0007"; done
expected_frame+=$'\n'"attributes 21: 0007 0407*118 0007"
diff <(echo "$expected_frame") <(grep '^attributes ' "$state") || fail "frame attributes"
echo "ok   console state at the first prompt, window enlarged"

# Keys without a character change nothing: letters, Space, arrows,
# function keys, Shift, Ctrl, Alt, Escape, Tab, Home; Shift held over a
# digit types the digit. The tenth character empties the field.
ignored=0x41,0x5A,0x20,0x25,0x26,0x27,0x28,0x70,0x74,0x7B,0x10,0x11,0x12,0x1B,0x09,0x24
keys type=1 "keys=$ignored" type=2 press=0x10 type=3 release=0x10 "row=16:$calibration  123" \
  type=4567890 "row=16:$calibration"
# Every key with a character in one write: main row, keypad, minus,
# point and comma. The console is read one record at a time, so keys typed
# faster than the tool reads are all taken; Backspace then gives up.
keys keys=0x30,0x39,0x60,0x69,0x6D,0xBD,0x6E,0xBC,0xBE "row=16:$calibration  0909--..." \
  keys=0x08 "row=16:$calibration" ready
echo "ok   ignored keys, keys with a character, the tenth character"

# The give-up keys: Ctrl+Break's VK_CANCEL, Backspace, Clear, Delete,
# OEM reset and OEM clear restart the form at once.
for code in 0x03 0x08 0x0C 0x2E 0xE9 0xFE; do
  keys type=7 "row=16:$calibration  7" "keys=$code" "row=16:$calibration" "row=14:$progress" ready
done
# "-" in the temperature and "." in the speed give up too.
for code in 0x6D 0xBD; do
  keys type=0 keys=$enter "row=17:$temperature" ready type=2 "row=17:$temperature  2" "keys=$code" \
    "row=17:" "row=16:$calibration" ready
done
for code in 0x6E 0xBC 0xBE; do
  keys type=0 keys=$enter "row=17:$temperature" ready type=210 keys=$enter "row=18:$speed" ready \
    type=2 "row=18:$speed  2" "keys=$code" "row=18:" "row=16:$calibration" ready
done
echo "ok   give-up keys, minus in the temperature, point in the speed"

# Enter's release alone ends an entry; the field then returns on the next
# record, whatever it is.
keys type=3 release=$enter sleep=500 "row=17:" press=0x10 "row=17:$temperature" ready release=0x10
# A rejected entry: the message stands over the progress label during the
# pause, and keys typed meanwhile are dropped when the form starts again.
keys type=300 keys=$enter "row=14:$rejection" type=56 keys=$enter "row=14:$rejection" \
  limit=30 "row=16:$calibration" "row=14:$progress" ready type=9 "row=16:$calibration  9"
echo "ok   release of Enter, rejection with keys typed during the pause"

# Ctrl+C while the second entry is typed.
keys keys=$enter "row=17:$temperature" ready type=2 "row=17:$temperature  2" ctrl-c
[ "$(exit_code)" = 130 ] || fail "Ctrl+C at the form: exit code $(exit_code)"
earlier_file_intact "$run" || fail "Ctrl+C at the form: earlier dagoma0.g touched"
[ "$(temporary_files "$run")" -eq 0 ] || fail "Ctrl+C at the form: temporary file left"
after() { state_value "$1" <(sed -n '/^\[after\]/,$p' "$work/host-state"); }
for given_back in cursor input-mode; do
  [ "$(after $given_back)" = "$(before $given_back)" ] || fail "$given_back not given back: $(after $given_back)"
done
[ "$(after title)" = "Quillbrookworx | Magis" ] || fail "title after the run"
[ "$(after code-pages)" = "28591 28591" ] || fail "code pages after the run"
[ "$(after resize-and-maximise-bits)" = 0 ] || fail "window unlocked after the run"
echo "ok   Ctrl+C at the form; cursor and input mode given back"

# --- Ctrl+C while the file is written.
start
keys type=0 keys=$enter "row=17:$temperature" ready type=210 keys=$enter "row=18:$speed" ready type=230 keys=$enter \
  "has=14:$progress="
wait_until 60 writing_started "$run" || fail "the file is not being written"
keys ctrl-c
[ "$(exit_code)" = 130 ] || fail "Ctrl+C while writing: exit code $(exit_code)"
earlier_file_intact "$run" || fail "Ctrl+C while writing: earlier dagoma0.g touched"
[ "$(temporary_files "$run")" -eq 0 ] || fail "Ctrl+C while writing: temporary file left"
echo "ok   Ctrl+C while the file is written"

# --- Complete runs: rows 2 and 4 of the table (the piped runs take 1 and 3).
complete_run "complete run on the main row" 0 210 230 0x30 0x32,0x31,0x30 0x32,0x33,0x30
complete_run "complete run on the keypad" 200 270 600 0x62,0x60,0x60 0x62,0x67,0x60 0x66,0x60,0x60
