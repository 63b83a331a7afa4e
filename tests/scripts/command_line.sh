#!/usr/bin/env bash
# The real binary's command line: help, version, three entries, and every
# kind of argument refused, each with its exit code and what it leaves on
# the disk. Refused arguments touch no file; given entries write the same
# bytes as typed ones, in plain lines, with no key waited for and standard
# input left to whoever reads it next; on a terminal the progress is one
# line redrawn, and no form is drawn.
# Usage: command_line.sh VISOR TABLE VERSION [EMULATOR...]
# ("/?" is help too, as Windows programs take it.)
set -euo pipefail
visor="$1"
table="$2"
version="$3"
shift 3
emulator=("$@")
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/check_lib.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

run() {  # run ARGS...: status, out.txt and err.txt, standard input empty
  status=0
  "${emulator[@]}" "$visor" "$@" > out.txt 2> err.txt < /dev/null || status=$?
  tr -d '\r' < out.txt > out.unix && mv out.unix out.txt
  tr -d '\r' < err.txt > err.unix && mv err.unix err.txt
}

plant_earlier_file .
run --help
[ "$status" -eq 0 ] || fail "--help: exit code $status"
[ "$(head -n 2 out.txt)" = $'usage: visor\n       visor CALIBRATING_POINT TEMPERATURE SPEED' ] || fail "--help: $(head -n 2 out.txt)"
[ ! -s err.txt ] || fail "--help: $(cat err.txt)"
cp out.txt help.txt
run '/?'
[ "$status" -eq 0 ] && cmp -s out.txt help.txt || fail "/?: exit code $status, $(head -n 1 out.txt)"
run --version
[ "$status" -eq 0 ] || fail "--version: exit code $status"
[ "$(cat out.txt)" = "visor $version" ] || fail "--version: $(cat out.txt)"
earlier_file_intact . || fail "--help or --version touched dagoma0.g"

# Each kind of refusal: one line on standard error naming the argument,
# exit code 2, nothing on standard output, no file touched.
calibration='a number from -40 to 200, at most nine characters: digits, "-" and "."'
cases=(
  "0.3x 210 230     | the calibrating point '0.3x' is not accepted: it takes $calibration."
  "201 210 230      | the calibrating point '201' is not accepted: it takes $calibration."
  "0.3 21.0 230     | the temperature '21.0' is not accepted: it takes a number from 170 to 270, at most nine characters: digits only."
  "0.3 0000000210 230 | the temperature '0000000210' is not accepted: it takes a number from 170 to 270, at most nine characters: digits only."
  "0.3 210 79       | the speed '79' is not accepted: it takes a number from 80 to 600, at most nine characters: digits only."
  "0.3 210          | the speed is missing; visor CALIBRATING_POINT TEMPERATURE SPEED, see 'visor --help'."
  "0.3 210 230 9    | unexpected argument '9' after the three entries; visor CALIBRATING_POINT TEMPERATURE SPEED, see 'visor --help'."
  "--bogus          | unknown option '--bogus'; 'visor --help' lists what visor takes."
)
for entry in "${cases[@]}"; do
  IFS='|' read -r arguments message <<<"$entry"
  message="${message# }"
  # shellcheck disable=SC2086
  run $arguments
  [ "$status" -eq 2 ] || fail "$arguments: exit code $status"
  [ "$(cat err.txt)" = "visor: $message" ] || fail "$arguments: $(cat err.txt)"
  [ ! -s out.txt ] || fail "$arguments: $(cat out.txt)"
  earlier_file_intact . || fail "$arguments: dagoma0.g touched"
  [ "$(temporary_files .)" -eq 0 ] || fail "$arguments: temporary file left"
done
echo "ok   help, version and $(( ${#cases[@]} )) refusals"

# Under an emulator the complete run is left to the packages' test, which
# runs the zip's visor.exe so; a run under Wine takes a minute or more.
if [ ${#emulator[@]} -gt 0 ]; then exit 0; fi

# A complete run from the arguments on a terminal too small for the form:
# no form, one progress line redrawn in place, the closing line below it.
# A negative calibrating point is an entry; the bytes are those of the
# table; standard input is left to the next reader. (Piped runs show the
# progress as lines.)
source "$here/tmux_lib.sh"
trap 'tmux_stop; rm -rf "$work"' EXIT
printf 'for the next reader\n' > input.txt
tmux_start "$work" 80 24 "{ '$visor' -40 170 80; echo status=\$?; cat > rest.txt; } < input.txt"
tmux_wait_for "exit=0" 600
screen="$(tmux_screen | sed '/^$/d')"
expected="$(printf 'Progress: 100 %%\nCreated file:     dagoma0.g (in current directory)\nstatus=0\nexit=0')"
[ "$screen" = "$expected" ] || fail "complete run: $screen"
[ "$(file_digest dagoma0.g)" = "$(golden_digest "$table" -40 170 80)" ] || fail "complete run: file differs"
[ "$(cat rest.txt)" = "for the next reader" ] || fail "complete run: standard input was read"
echo "ok   complete run from the arguments, on a terminal"
