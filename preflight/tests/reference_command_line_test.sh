#!/usr/bin/env bash
# visor-inspect on the tool's own file: exit 0, reported complete and
# verified, and a picture of at least 800 x 400 read from its PNG header.
# usage: reference_command_line_test.sh VISOR_INSPECT  (file in VISOR_REFERENCE_FILE)
set -u
exe=$1
reference=${VISOR_REFERENCE_FILE:-}
if [[ -z $reference ]]; then
  echo "VISOR_REFERENCE_FILE is not set: skipped"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
passes=0
# check DESCRIPTION COMMAND...: counts COMMAND's success as a pass.
check() {
  local what=$1
  shift
  if "$@"; then passes=$((passes + 1)); else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

"$exe" --png "$scratch/visor.png" "$reference" >"$scratch/report" 2>"$scratch/err"
status=$?
cat "$scratch/report"
check "exit $status, want 0" test "$status" -eq 0
check "nothing on standard error: $(cat "$scratch/err")" test ! -s "$scratch/err"
check "reported complete" grep -q '^ending: complete' "$scratch/report"
check "filament total" grep -q '^filament: 23389\.611 mm' "$scratch/report"
check "verified" grep -qx "verification: matches visor's output for entries 0\.3 / 210 / 230 byte for byte (calibrating point / temperature / speed)" "$scratch/report"
check "volume needed" grep -q '^volume needed: a round bed of 227\.606 mm diameter around (0, 0), 169\.652 mm of height above the first layer' "$scratch/report"
check "layers" grep -q '^layers: 486, extruding from Z 0\.300 to 169\.602 mm; print height 169\.302 mm' "$scratch/report"

# PNG: 8-byte signature, then the IHDR chunk with width and height as
# big-endian 32-bit numbers at bytes 16 and 20.
hex() { od -An -tx1 "$@" "$scratch/visor.png" | tr -d ' \n'; }
check "PNG signature" test "$(hex -N8)" = 89504e470d0a1a0a
width_hex=$(hex -j16 -N4)
height_hex=$(hex -j20 -N4)
width=$((16#${width_hex:-0}))
height=$((16#${height_hex:-0}))
echo "picture: ${width}x${height}"
check "picture ${width}x${height} at least 800x400" test "$width" -ge 800 -a "$height" -ge 400

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
