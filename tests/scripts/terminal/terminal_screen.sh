#!/usr/bin/env bash
# The screen of the real binary in a real terminal under odd input: pastes
# and bursts of keys, a window resized while the file is written, and
# terminals that cannot be driven, which get plain lines and no escape
# sequence at all.
set -euo pipefail
visor="$1"
table="$2"
source "$(dirname "$0")/../tmux_lib.sh"
source "$(dirname "$0")/../check_lib.sh"
work="$(mktemp -d)"
run="$work/run"
trap 'tmux_stop; rm -rf "$work"' EXIT

rejection="Error:            typed number is invalid"
ended="visor: The input ended before all three entries were given; no file was written."

paste() { tmux -S "$TMUX_SOCKET" set-buffer -- "$1" && tmux -S "$TMUX_SOCKET" paste-buffer -t t; }
row() { sed -n "$(($2 + 1))p" <<<"$1"; }
# A row of the form as the frame shows it: TEXT, padded, then the right edge.
form_row() { printf ' │  %-114s│' "$1"; }

# Every row but ROWS of the screen equals the same row of REFERENCE.
same_except() {  # same_except REFERENCE ROWS...
  local reference="$1" screen number
  shift
  screen="$(tmux_screen)"
  for number in $(seq 0 29); do
    [[ " $* " == *" $number "* ]] && continue
    [ "$(row "$screen" "$number")" = "$(row "$reference" "$number")" ] || return 1
  done
}

start_run() {
  tmux_stop
  rm -rf "$run"
  mkdir "$run"
  tmux_start "$work" 130 30 \
    "cd run && stty -g > ../modes.before && $visor; code=\$?; stty -g > ../modes.after; (exit \$code)"
  tmux_wait_for "$calibration_prompt" 180
}

# Pastes and bursts. A paste is typed key by key; what arrives before a
# prompt is on the screen is dropped, and nothing that is not a key of the
# field reaches the screen.
start_run
form="$(tmux_screen)"
paste $'0.3\r210\r230\r'
tmux_wait_for "$temperature_prompt" 180
sleep 0.5
[ "$(row "$(tmux_screen)" 16)" = "$(form_row "$calibration_prompt  0.3")" ] || fail "paste: calibration echo"
[ "$(row "$(tmux_screen)" 17)" = "$(form_row "$temperature_prompt")" ] || fail "paste: keys typed ahead reached the field"
same_except "$form" 16 17 || fail "paste: screen changed outside the entries"
paste $'\t\a\x1b\x01a Z\xc3\xa9?!\x7f'  # ends in Delete, which restarts the form
tmux_wait_for "$calibration_prompt" 180
wait_until 60 same_except "$form" || fail "burst of odd bytes: screen differs from a fresh form"
tmux_keys 0.3 Enter
tmux_wait_for "$temperature_prompt" 180
tmux_keys Up Down Left Right F1 Home End PPage Tab Escape
tmux_keys 2 1 0
tmux_wait_for "270):  210"
[ "$(row "$(tmux_screen)" 17)" = "$(form_row "$temperature_prompt  210")" ] || fail "burst of keys: temperature echo"
same_except "$form" 16 17 || fail "burst of keys: screen changed outside the entries"
tmux_keys Enter
tmux_wait_for "$speed_prompt" 180
paste 1234567890123456789012345  # each tenth character empties the field
tmux_wait_for "maximum):  12345 "
[ "$(row "$(tmux_screen)" 18)" = "$(form_row "$speed_prompt  12345")" ] || fail "long paste: speed echo"
tmux_keys Enter  # out of range: the message stands for four seconds
tmux_wait_for "$rejection" 60
paste $'5\r77\r'
tmux_keys 8 Enter
wait_until 60 same_except "$form" || fail "keys typed during the pause reached the restarted form"
sleep 0.5
same_except "$form" || fail "keys typed during the pause reached the restarted form"
tmux_keys C-c
tmux_wait_for "exit=130" 60
[ "$(terminal_state)" = "0 1 0" ] || fail "paste: terminal not given back"
cmp -s "$work/modes.before" "$work/modes.after" || fail "paste: terminal modes changed"

# The keypad in application mode sends ESC O sequences, which one terminfo
# entry names (the centre one as another key) and another does not: its
# digits, minus, point and Enter type the entries all the same.
for term in tmux-256color xterm-256color; do
  tmux_stop
  rm -rf "$run"
  mkdir "$run"
  tmux_start "$work" 130 30 "cd run && TERM=$term $visor"
  tmux_wait_for "$calibration_prompt" 180
  [ "$(terminal_state)" = "1 0 1" ] || fail "$term: keypad not in application mode"
  tmux_keys KP- KP3 KP6 KP. KP0 KP5 KPEnter
  tmux_wait_for "$temperature_prompt" 180
  tmux_keys KP2 KP4 KP9 KPEnter
  tmux_wait_for "$speed_prompt" 180
  tmux_keys KP1 KP7 KP8
  tmux_wait_for "maximum):  178"
  # xterm's line drawing is captured as letters: the frame is left out.
  screen="$(tmux_screen)"
  [[ "$(row "$screen" 16)" == *"  $calibration_prompt  -36.05  "* ]] || fail "$term keypad: calibration echo"
  [[ "$(row "$screen" 17)" == *"  $temperature_prompt  249  "* ]] || fail "$term keypad: temperature echo"
  tmux_keys C-c
  tmux_wait_for "exit=130" 60
done

# A window resized while the file is written, to sizes too small for the
# form and back: no crash, and the final screen is right.
start_run
tmux_keys 0.3 Enter
tmux_wait_for "$temperature_prompt" 180
tmux_keys 210 Enter
tmux_wait_for "$speed_prompt" 180
tmux_keys 230 Enter
wait_until 180 writing_started "$run" || fail "the file is not being written"
for size in "60 10" "200 50" "119 22" "100 40" "130 21" "130 30"; do
  tmux_resize $size
  sleep 0.3
done
tmux_wait_for "$closing" 180
final="$(tmux_screen)"
[ "$(row "$final" 4)" = "$(row "$form" 4)" ] || fail "resize: banner"
[ "$(row "$final" 9)" = "$(row "$form" 9)" ] || fail "resize: top of the frame"
[ "$(row "$final" 21)" = "$(row "$form" 21)" ] || fail "resize: bottom of the frame"
[ "$(row "$final" 14)" = "$(form_row "Progress:         |$(printf '=%.0s' $(seq 80))|    100 %")" ] || fail "resize: bar"
[ "$(row "$final" 15)" = "$(form_row "$closing")" ] || fail "resize: closing message"
[ "$(row "$final" 18)" = "$(form_row "$speed_prompt  230")" ] || fail "resize: entries"
tmux_resize 80 20
tmux_wait_for "at least 119 columns"
tmux_resize 130 30
tmux_wait_for "$closing"
[ "$(tmux_screen)" = "$final" ] || fail "resize at the end: screen not redrawn as it was"
tmux_keys x
tmux_wait_for "exit=0"
[ "$(file_digest "$run/dagoma0.g")" = "$(golden_digest "$table" 0.3 210 230)" ] || fail "resize: file differs"

# Keys from a pipe, the screen in the terminal: the rejection stands for
# its pause, the form restarts and takes the next bytes, and the end of the
# input (once the pipe closes) is reported after the terminal is given back.
tmux_stop
rm -rf "$run"
mkdir "$run"
tmux_start "$work" 130 30 \
  "cd run && stty -g > ../modes.before && { printf '999\\r\\n0.3\\n21'; sleep 15; } | $visor; code=\$?; stty -g > ../modes.after; (exit \$code)"
tmux_wait_for "$rejection" 180
tmux_wait_for "270):  21" 60
[ "$(row "$(tmux_screen)" 16)" = "$(form_row "$calibration_prompt  0.3")" ] || fail "piped keys: restarted form"
tmux_wait_for "exit=1" 180
[ "$(tmux_screen | sed '/^$/d')" = "$(printf '%s\n' "$ended" exit=1)" ] || fail "piped keys: screen at the end"
[ "$(terminal_state)" = "0 1 0" ] || fail "piped keys: terminal not given back"
cmp -s "$work/modes.before" "$work/modes.after" || fail "piped keys: terminal modes changed"
[ -z "$(ls -A "$run")" ] || fail "piped keys: files left"

# A real terminal whose type is not known here, or not named at all, is
# driven as a basic ANSI terminal: the form is drawn, its lines as Unicode
# in a UTF-8 locale, and it takes keys. That type has no status line, so
# the pane's title stays as it was.
for term in "env -u TERM" "env TERM=visor-unknown"; do
  tmux_stop
  rm -rf "$run"
  mkdir "$run"
  tmux_start "$work" 130 30 \
    "cd run && stty -g > ../modes.before && $term $visor; code=\$?; stty -g > ../modes.after; (exit \$code)"
  tmux_wait_for "$calibration_prompt" 180
  screen="$(tmux_screen)"
  [ "$(row "$screen" 9)" = " ┌$(printf '─%.0s' $(seq 116))┐" ] || fail "$term: top of the frame"
  [ "$(row "$screen" 16)" = "$(form_row "$calibration_prompt")" ] || fail "$term: first prompt"
  [ "$(row "$screen" 21)" = " └$(printf '─%.0s' $(seq 116))┘" ] || fail "$term: bottom of the frame"
  [ "$(tmux -S "$TMUX_SOCKET" display-message -p -t t '#{pane_title}')" != "Quillbrookworx | Magis" ] || fail "$term: title set"
  tmux_keys 0.3 Enter
  tmux_wait_for "$temperature_prompt" 180
  tmux_keys 999 Enter
  tmux_wait_for "$rejection" 180
  tmux_keys C-c
  tmux_wait_for "exit=130" 60
  cmp -s "$work/modes.before" "$work/modes.after" || fail "$term: terminal modes changed"
  [ -z "$(ls -A "$run")" ] || fail "$term: files left"
done

# A terminal that says it cannot be driven, "dumb": the terminal's own echo
# shows the keys; the tool prints plain lines. The pane waits for a first
# Enter so that its output is recorded from the start.
for term in "env TERM=dumb"; do
  tmux_stop
  rm -rf "$run"
  mkdir "$run"
  tmux_start "$work" 130 30 \
    "cd run && read go && stty -g > ../modes.before && $term $visor; code=\$?; stty -g > ../modes.after; (exit \$code)"
  tmux -S "$TMUX_SOCKET" pipe-pane -t t -o "cat > '$work/output.raw'"
  tmux_keys Enter
  tmux_wait_for "$calibration_prompt" 180
  tmux_keys 0.3 Enter
  tmux_wait_for "$temperature_prompt" 180
  tmux_keys 999 Enter
  tmux_wait_for "$rejection" 180
  wait_until 180 eval '[ "$(tmux_screen | grep -cxF "$calibration_prompt")" -eq 2 ]' || fail "$term: no restart"
  tmux_keys C-d
  tmux_wait_for "exit=1" 60
  expected="$(printf '%s\n' "$calibration_prompt" 0.3 "$temperature_prompt" 999 "$rejection" \
    "$calibration_prompt" "$ended" exit=1)"
  [ "$(tmux_screen | sed '/^$/d')" = "$expected" ] || fail "$term: lines"
  grep -qF "$calibration_prompt" "$work/output.raw" || fail "$term: output not recorded"
  ! grep -q $'\e' "$work/output.raw" || fail "$term: escape sequence written: $(cat -v "$work/output.raw")"
  cmp -s "$work/modes.before" "$work/modes.after" || fail "$term: terminal modes changed"
  [ -z "$(ls -A "$run")" ] || fail "$term: files left"
done
echo ok
