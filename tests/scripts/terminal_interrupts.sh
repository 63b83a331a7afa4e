#!/usr/bin/env bash
# Interruptions of the real binary in a real terminal, at the form and while
# the file is written: the stop signals, from the keyboard and from kill;
# the terminal closing; crash signals; and Ctrl-Z with fg. Whatever ends the
# run gives the terminal back as it was found and leaves no temporary file
# and the earlier dagoma0.g as it was.
set -euo pipefail
visor="$1"
table="$2"
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/check_lib.sh"
work="$(mktemp -d)"
run="$work/run"
trap 'tmux_stop; rm -rf "$work"' EXIT

calibration_prompt="Enter calibrating point (number between -40.000 and 200.000):"
temperature_prompt="Enter heating temperature (depends on filament number between 170 and 270):"
speed_prompt="Enter speed value (230 strongly encouraged 600 maximum):"
closing="Created file:     dagoma0.g (in current directory)"

terminal_state() { tmux -S "$TMUX_SOCKET" display-message -p -t t '#{alternate_on} #{cursor_flag} #{keypad_flag}'; }
given_back() { [ "$(terminal_state)" = "0 1 0" ]; }

# A fresh terminal running the tool in an empty directory with an earlier
# dagoma0.g; the shell notes the terminal modes before and after the run.
start_run() {
  tmux_stop
  rm -rf "$run"
  mkdir "$run"
  plant_earlier_file "$run"
  tmux_start "$work" 130 30 \
    "cd run && ulimit -c 0 && stty -g > ../modes.before && $visor; code=\$?; stty -g > ../modes.after; (exit \$code)"
  tmux_wait_for "$calibration_prompt" 180
}

# Brings the run to PHASE: "form" waits in the middle of the second entry,
# "writing" once the temporary file holds bytes.
reach() {
  tmux_keys 0.3 Enter
  tmux_wait_for "$temperature_prompt" 180
  if [ "$1" = form ]; then
    tmux_keys 2
    tmux_wait_for "170 and 270):  2"
  else
    tmux_keys 210 Enter
    tmux_wait_for "$speed_prompt" 180
    tmux_keys 230 Enter
    wait_until 180 writing_started "$run" || fail "the file is not being written"
  fi
}

interrupt() {  # interrupt HOW: a key for tmux, or a signal name for kill
  case "$1" in
    C-*) tmux_keys "$1" ;;
    *) kill -s "$1" "$(tmux_program_pid)" ;;
  esac
}

check_left_alone() {  # check_left_alone CASE
  given_back || fail "$1: terminal not given back ($(terminal_state))"
  cmp -s "$work/modes.before" "$work/modes.after" || fail "$1: terminal modes changed"
  earlier_file_intact "$run" || fail "$1: earlier dagoma0.g touched"
  [ "$(temporary_files "$run")" -eq 0 ] || fail "$1: temporary file left"
}

# How the run is interrupted | where | exit code. Crash signals end it
# with their default action, after the terminal is restored.
cases=(
  "C-c  form    130"
  "C-c  writing 130"
  'C-\  form    131'
  'C-\  writing 131'
  "TERM form    143"
  "TERM writing 143"
  "HUP  form    129"
  "HUP  writing 129"
  "SEGV form    139"
  "ABRT writing 134"
  "BUS  writing 135"
)
for entry in "${cases[@]}"; do
  read -r how phase code <<<"$entry"
  start_run
  reach "$phase"
  interrupt "$how"
  tmux_wait_for "exit=" 180
  tmux_screen | grep -qx "exit=$code" || fail "$how at the $phase: exit code"
  tmux_screen | grep -qF "$closing" && fail "$how at the $phase: claims a file"
  check_left_alone "$how at the $phase"
done

# The terminal goes away while the file is written: the hang-up ends the
# run without leaving anything behind.
start_run
reach writing
pid="$(tmux_program_pid)"
tmux -S "$TMUX_SOCKET" kill-server
wait_until 180 eval '! kill -0 "$pid" 2>/dev/null' || fail "the run outlived its terminal"
earlier_file_intact "$run" || fail "closed terminal: earlier dagoma0.g touched"
[ "$(temporary_files "$run")" -eq 0 ] || fail "closed terminal: temporary file left"

# The terminal goes away with the hang-up signal ignored (nohup, trap ''
# HUP), at the form and at the final wait: every read of the terminal then
# fails at once, which must end the input instead of spinning. The shell
# notes the exit code in a file.
for phase in form end; do
  tmux_stop
  rm -rf "$run" "$work/code"
  mkdir "$run"
  tmux_start "$work" 130 30 "cd run && (trap '' HUP; $visor; echo \$? > ../code)"
  tmux_wait_for "$calibration_prompt" 180
  if [ "$phase" = form ]; then
    reach form
  else
    reach writing
    tmux_wait_for "$closing" 180
  fi
  pid="$(tmux_program_pid)"
  tmux -S "$TMUX_SOCKET" kill-server
  wait_until 20 test -f "$work/code" || { kill "$pid"; fail "SIGHUP ignored, at the $phase: the run outlived its terminal"; }
  if [ "$phase" = form ]; then
    [ "$(cat "$work/code")" = 1 ] || fail "SIGHUP ignored, at the form: exit code $(cat "$work/code")"
    [ -z "$(ls -A "$run")" ] || fail "SIGHUP ignored, at the form: files left"
  else
    [ "$(cat "$work/code")" = 0 ] || fail "SIGHUP ignored, at the end: exit code $(cat "$work/code")"
    [ "$(file_digest "$run/dagoma0.g")" = "$(golden_digest "$table" 0.3 210 230)" ] || fail "SIGHUP ignored: file differs"
  fi
done

# Ctrl-Z under a shell with job control, at the form and while the file is
# written: the terminal is given back while the run is stopped, and after
# fg the screen is redrawn and the run goes on to a complete file.
tmux_stop
rm -rf "$run"
mkdir "$run"
tmux_start "$work" 130 30 "cd run && HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile -i"
tmux_wait_for '$'
tmux_keys "$visor" Enter
tmux_wait_for "$calibration_prompt" 180
tmux_keys 0.3 Enter
tmux_wait_for "$temperature_prompt" 180
tmux_keys 2
tmux_wait_for "170 and 270):  2"
form="$(tmux_screen)"
tmux_keys C-z
tmux_wait_for "Stopped" 180
given_back || fail "Ctrl-Z at the form: terminal not given back ($(terminal_state))"
tmux_keys fg Enter
tmux_wait_for "$temperature_prompt" 180
sleep 0.5
[ "$(tmux_screen)" = "$form" ] || fail "Ctrl-Z at the form: screen not redrawn as it was"
tmux_keys 10 Enter
tmux_wait_for "$speed_prompt" 180
tmux_keys 230 Enter
wait_until 180 writing_started "$run" || fail "the file is not being written"
tmux_keys C-z
tmux_wait_for "Stopped" 180
given_back || fail "Ctrl-Z while writing: terminal not given back ($(terminal_state))"
size="$(du -b "$run"/.dagoma0.g-* | cut -f1)"
sleep 1
[ "$(du -b "$run"/.dagoma0.g-* | cut -f1)" = "$size" ] || fail "Ctrl-Z while writing: the run did not stop"
tmux_keys fg Enter
tmux_wait_for "$closing" 180
tmux_screen | grep -qF "Progress:         |$(printf '=%.0s' $(seq 80))|    100 %" || fail "Ctrl-Z: final screen"
tmux_keys x
tmux_wait_for '$ ' 60
tmux_keys 'echo "status=$?"' Enter
tmux_wait_for "status=0" 60
given_back || fail "Ctrl-Z: terminal not given back at the end ($(terminal_state))"
[ "$(file_digest "$run/dagoma0.g")" = "$(golden_digest "$table" 0.3 210 230)" ] || fail "Ctrl-Z: file differs"
echo ok
