#!/usr/bin/env bash
# Interruptions of the real binary in a real terminal, at the form and while
# the file is written: the stop signals, from the keyboard and from kill;
# every other signal that would end the process; the terminal closing;
# crash signals; and Ctrl-Z with fg, directly and under a wrapper process.
# Whatever ends the run gives the terminal back as it was found, says why
# on standard error, and leaves no temporary file and the earlier
# dagoma0.g as it was.
set -euo pipefail
visor="$1"
table="$2"
source "$(dirname "$0")/../tmux_lib.sh"
source "$(dirname "$0")/../check_lib.sh"
work="$(mktemp -d)"
run="$work/run"
trap 'tmux_stop; rm -rf "$work"' EXIT

not_written="dagoma0.g was not written and an earlier dagoma0.g is unchanged."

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

# How the run is interrupted | where | exit code | the signal. A stop
# ends the run through the main thread; crash signals end it with their
# default action, after the terminal is restored.
cases=(
  "C-c    form    130 INT"
  "C-c    writing 130 INT"
  'C-\    form    131 QUIT'
  'C-\    writing 131 QUIT'
  "TERM   form    143 TERM"
  "TERM   writing 143 TERM"
  "HUP    form    129 HUP"
  "HUP    writing 129 HUP"
  "USR1   writing 138 USR1"
  "USR2   writing 140 USR2"
  "ALRM   writing 142 ALRM"
  "VTALRM writing 154 VTALRM"
  "PROF   writing 155 PROF"
  "SYS    writing 159 SYS"
  "TRAP   writing 133 TRAP"
  "SEGV   form    139 SEGV"
  "ABRT   writing 134 ABRT"
  "BUS    writing 135 BUS"
)
for entry in "${cases[@]}"; do
  read -r how phase code name <<<"$entry"
  start_run
  reach "$phase"
  interrupt "$how"
  tmux_wait_for "exit=" 180
  tmux_screen | grep -qx "exit=$code" || fail "$how at the $phase: exit code"
  tmux_screen | grep -qF "$closing" && fail "$how at the $phase: claims a file"
  case "$code:$phase" in
    13[45]:*) said="visor: Internal fault (SIG$name); $not_written" ;;
    139:form) said="visor: Internal fault (SIG$name)." ;;
    *) said="visor: Stopped by SIG$name; $not_written" ;;
  esac
  tmux_screen | grep -qxF "$said" || fail "$how at the $phase: no line: $said"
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
# written, the tool started directly and under a wrapper that stops at once
# (the shell may then take the terminal back before the tool acts): the
# terminal is given back while the run is stopped, and after fg the screen
# is redrawn and the run goes on to a complete file.
stopped() { [[ "$(ps -o stat= -p "$1")" == T* ]]; }
for wrapper in direct "sh -c"; do
  tmux_stop
  rm -rf "$run"
  mkdir "$run"
  tmux_start "$work" 130 30 "cd run && HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile -i"
  tmux_wait_for '$'
  # Two commands, so that the wrapper shell waits instead of exec'ing.
  if [ "$wrapper" = direct ]; then
    tmux_keys "$visor" Enter
  else
    tmux_keys "sh -c '$visor; exit \$?'" Enter
  fi
  tmux_wait_for "$calibration_prompt" 180
  pid="$(tmux_program_pid)"
  tmux_keys 0.3 Enter
  tmux_wait_for "$temperature_prompt" 180
  tmux_keys 2
  tmux_wait_for "170 and 270):  2"
  form="$(tmux_screen)"
  tmux_keys C-z
  wait_until 60 stopped "$pid" || fail "$wrapper, Ctrl-Z at the form: the run did not stop"
  wait_until 10 given_back || fail "$wrapper, Ctrl-Z at the form: terminal not given back ($(terminal_state))"
  tmux_keys fg Enter
  tmux_wait_for "$temperature_prompt" 180
  sleep 0.5
  [ "$(tmux_screen)" = "$form" ] || fail "$wrapper, Ctrl-Z at the form: screen not redrawn as it was"
  [ "$(terminal_state)" = "1 0 1" ] || fail "$wrapper, Ctrl-Z at the form: terminal not taken again ($(terminal_state))"
  tmux_keys 10 Enter
  tmux_wait_for "$speed_prompt" 180
  tmux_keys 230 Enter
  wait_until 180 writing_started "$run" || fail "the file is not being written"
  tmux_keys C-z
  wait_until 60 stopped "$pid" || fail "$wrapper, Ctrl-Z while writing: the run did not stop"
  wait_until 10 given_back || fail "$wrapper, Ctrl-Z while writing: terminal not given back ($(terminal_state))"
  size="$(du -b "$run"/.dagoma0.g-* | cut -f1)"
  sleep 1
  [ "$(du -b "$run"/.dagoma0.g-* | cut -f1)" = "$size" ] || fail "$wrapper, Ctrl-Z while writing: the run did not stop"
  tmux_keys fg Enter
  tmux_wait_for "$closing" 180
  tmux_screen | grep -qF "Progress:         |$(printf '=%.0s' $(seq 80))|    100 %" || fail "$wrapper, Ctrl-Z: final screen"
  tmux_keys x
  tmux_wait_for '$ ' 60
  tmux_keys 'echo "status=$?"' Enter
  tmux_wait_for "status=0" 60
  given_back || fail "$wrapper, Ctrl-Z: terminal not given back at the end ($(terminal_state))"
  [ "$(file_digest "$run/dagoma0.g")" = "$(golden_digest "$table" 0.3 210 230)" ] || fail "$wrapper, Ctrl-Z: file differs"
done
echo ok
