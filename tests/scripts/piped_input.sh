#!/usr/bin/env bash
# Entries from a pipe or a file and output that is not a terminal: every
# byte is one key, every line of the form a plain line with no escape
# sequence, and an input that ends early or an interruption ends the run
# without touching an earlier dagoma0.g.
set -euo pipefail
visor="$1"
table="$2"
source "$(dirname "$0")/check_lib.sh"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

declare -A line=(
  [C]='Enter calibrating point (number between -40.000 and 200.000):'
  [T]='Enter heating temperature (depends on filament number between 170 and 270):'
  [S]='Enter speed value (230 strongly encouraged 600 maximum):'
  [E]='Error:            typed number is invalid'
  [F]='Created file:     dagoma0.g (in current directory)'
  [K]='Press any key to end.'
)
for percent in 10 20 30 40 50 60 70 80 90 100; do line[$percent]="Progress: $percent %"; done
ended='visor: The input ended before all three entries were given; no file was written.'
not_written='dagoma0.g was not written and an earlier dagoma0.g is unchanged.'

expected_lines() { for key in "$@"; do printf '%s\n' "${line[$key]}"; done; }

# A complete run through a pipe. "\r", "\r\n" and "\n" are one Enter each,
# bytes that are no key of the field are skipped, the rejected temperature
# restarts the whole form, and the end of the input at the final wait
# counts as the key. The progress is a line every ten percent.
status=0
printf '5\r\n169\r-4 0\r\n170\rx80\n' | env --default-signal "$visor" > out.txt 2> err.txt || status=$?
[ "$status" -eq 0 ] || fail "complete run: exit code $status"
diff <(expected_lines C T E C T S 10 20 30 40 50 60 70 80 90 100 F K) out.txt || fail "complete run: lines"
[ ! -s err.txt ] || fail "complete run: $(cat err.txt)"
! grep -q $'\e' out.txt || fail "complete run: escape sequence in the output"
[ "$(file_digest dagoma0.g)" = "$(golden_digest "$table" -40 170 80)" ] || fail "complete run: file differs"
[ "$(temporary_files .)" -eq 0 ] || fail "complete run: temporary file left"
rm dagoma0.g

# The input ends, or cannot be read, before the form is complete: a clear
# message on standard error, exit code 1, an earlier file untouched. Each
# case names its input and the lines shown.
cases=(
  "nothing          | printf ''                  | C"
  "no Enter         | printf 0.3                 | C"
  "two entries      | printf '0.3\n210\n'        | C T S"
  "a part of three  | printf '0.3\r\n210\r\n23'  | C T S"
  "rejected         | printf '999\r\n'           | C E C"
  "/dev/null        | cat /dev/null              | C"
)
run_ended_case() {  # NAME LINES (the run's standard input is set by the caller)
  status=0
  timeout 120 env --default-signal "$visor" > out.txt 2> err.txt || status=$?
  [ "$status" -eq 1 ] || fail "$1: exit code $status"
  # shellcheck disable=SC2086
  diff <(expected_lines $2) out.txt || fail "$1: lines"
  [ "$(cat err.txt)" = "$ended" ] || fail "$1: $(cat err.txt)"
  ! grep -q $'\e' out.txt || fail "$1: escape sequence in the output"
  earlier_file_intact . || fail "$1: earlier dagoma0.g touched"
  [ "$(temporary_files .)" -eq 0 ] || fail "$1: temporary file left"
}
for entry in "${cases[@]}"; do
  IFS='|' read -r name input shown <<<"$entry"
  plant_earlier_file .
  eval "$input" > input.bin
  run_ended_case "$name (pipe)" "$shown" < <(cat input.bin)
  run_ended_case "$name (file)" "$shown" < input.bin
done
plant_earlier_file .
run_ended_case "a directory" "C" < /
run_ended_case "closed" "C" <&-

# No console output at all: the tool's own message goes where it always
# went, standard output, and the reason to standard error.
status=0
printf '0.3\n210\n230\n' | "$visor" >&- 2> err.txt || status=$?
[ "$status" -eq 1 ] || fail "closed output: exit code $status"
[ "$(cat err.txt)" = "visor: Standard output is not open: Bad file descriptor." ] || fail "closed output: $(cat err.txt)"

# Interruptions, at the form (the run waits for the rest of an entry) and
# while the file is written: exit code 128 + the signal, no temporary file,
# the earlier file as it was.
mkfifo keys
cases=(
  "INT  form    130"
  "QUIT form    131"
  "TERM writing 143"
  "HUP  writing 129"
)
for entry in "${cases[@]}"; do
  read -r signal phase code <<<"$entry"
  plant_earlier_file .
  rm -f out.txt  # the run's own prompts are waited for, not the last run's
  if [ "$phase" = form ]; then
    exec 3<> keys
    env --default-signal "$visor" < keys > out.txt 2> err.txt &
    printf '0.3\n2' >&3
    wait_until 180 grep -qsF "${line[T]}" out.txt || fail "$signal: no second prompt"
  else
    printf '0.3\n210\n230\n' > input.bin
    env --default-signal "$visor" < input.bin > out.txt 2> err.txt &
    wait_until 180 writing_started . || fail "$signal: the file is not being written"
  fi
  kill -s "$signal" $!
  status=0
  wait $! || status=$?
  exec 3>&-
  [ "$status" -eq "$code" ] || fail "$signal at the $phase: exit code $status"
  earlier_file_intact . || fail "$signal at the $phase: earlier dagoma0.g touched"
  [ "$(temporary_files .)" -eq 0 ] || fail "$signal at the $phase: temporary file left"
  grep -qF "${line[F]}" out.txt && fail "$signal at the $phase: claims a file"
  [ "$(cat err.txt)" = "visor: Stopped by SIG$signal; $not_written" ] || fail "$signal at the $phase: $(cat err.txt)"
done

# A hang-up ignored at start (nohup) stays ignored, as does any other
# signal; the terminate after them is what ends the run.
plant_earlier_file .
rm -f out.txt
exec 3<> keys
env --ignore-signal=HUP --ignore-signal=USR1 "$visor" < keys > out.txt 2> err.txt &
wait_until 180 grep -qsF "${line[C]}" out.txt || fail "nohup: no prompt"
kill -s HUP $!
kill -s USR1 $!
sleep 0.5
kill -s TERM $! 2>/dev/null || fail "nohup: the hang-up ended the run"
status=0
wait $! || status=$?
exec 3>&-
[ "$status" -eq 143 ] || fail "nohup: exit code $status"

# Ctrl-Z stops the run, and after SIGCONT it takes the next key. Job control
# gives the run a process group of its own that is not orphaned, as a shell
# does; in an orphaned group the system would not stop it.
set -m
stopped() { [[ "$(ps -o stat= -p "$1")" == T* ]]; }
rm -f out.txt
exec 3<> keys
env --default-signal "$visor" < keys > out.txt 2> err.txt &
printf '0.3\n' >&3
wait_until 180 grep -qsF "${line[T]}" out.txt || fail "Ctrl-Z: no second prompt"
kill -s TSTP $!
wait_until 60 stopped $! || fail "Ctrl-Z: the run did not stop"
kill -s CONT $!
printf '210\n' >&3
wait_until 180 grep -qF "${line[S]}" out.txt || fail "Ctrl-Z: the run did not go on"
kill -s TERM $!
status=0
wait $! || status=$?
exec 3>&-
set +m
[ "$status" -eq 143 ] || fail "Ctrl-Z: exit code $status"
echo ok
