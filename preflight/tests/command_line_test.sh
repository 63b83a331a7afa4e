#!/usr/bin/env bash
# The executable's exit codes and report lines, one table row per case.
# usage: command_line_test.sh VISOR_INSPECT FIXTURES_DIR VERSION
set -u
exe=$1
fixtures=$2
version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
passes=0

# expect EXIT STREAM PATTERN -- ARGS...: runs the tool with ARGS and checks
# its exit code and that the stream (out or err) matches the extended regex.
expect() {
  local want=$1 stream=$2 pattern=$3
  shift 4
  "$exe" "$@" >"$scratch/out" 2>"$scratch/err" <"${stdin:-/dev/null}"
  local got=$?
  if [[ $got -ne $want ]] || ! grep -Eq -- "$pattern" "$scratch/$stream"; then
    echo "FAIL: visor-inspect $* -> exit $got (want $want), $stream lacks /$pattern/"
    sed 's/^/  out: /' "$scratch/out"
    sed 's/^/  err: /' "$scratch/err"
    failures=$((failures + 1))
  else
    passes=$((passes + 1))
  fi
}

f=$fixtures
expect 0 out '^ending: complete'                                         -- "$f/g92_resets_e.g"
expect 0 out '^filament: 9\.500 mm \(0\.010 m\), about 0\.0 g of 1\.75 mm filament at 1\.24 g/cm3$'                       -- "$f/g92_resets_e.g"
expect 0 out '^layers: 3, extruding from Z 0\.300 to 0\.900 mm'           -- "$f/g92_resets_e.g"
expect 0 out '^layers: 3, extruding from Z 200\.300 to 200\.900 mm; print height 0\.600 mm, first layer to last$' -- "$f/first_layer_high.g"
expect 0 out '^X: 0\.000 to 10\.000 mm$'                                  -- "$f/g92_resets_e.g"
expect 0 out '^print time: about 10 s \(estimate: move length / feed, ignoring acceleration; 1 move not timed' -- "$f/g92_resets_e.g"
expect 0 out '^hot end \(M109\): S210 at line 4, S0 at line 15$'          -- "$f/g92_resets_e.g"
expect 1 out '^ending: TRUNCATED'                                        -- "$f/truncated.g"
expect 1 out '^note: the last line has no line end$'                     -- "$f/truncated.g"
expect 0 out '^warning: M106 S300 at line 3 is above 255; the firmware clamps it to 255' -- "$f/fan_above_255.g"
expect 0 out '^warning: extrusion before the hot end is heated with M109, first at line 4 \(2 lines\)' -- "$f/extrusion_before_m109.g"
expect 1 out '^error: line 6 is malformed: '                             -- "$f/malformed_line.g"
expect 0 out '^warning: feed of zero \(F0\) at line 8 '                  -- "$f/zero_feed.g"
expect 0 out '^unknown commands \(counted, not interpreted\): G4 1 \(first at line 7\), M84 2 \(first at line 11\)$' -- "$f/unknown_command.g"
expect 0 out '^commands: G90 1, G1 8, M106 2, M109 2, G92 2, G28 1$'     -- "$f/unknown_command.g"

# The volume a file needs, and the printer's when given.
expect 0 out '^volume needed: a round bed of 28\.284 mm diameter around \(0, 0\), 0\.600 mm of height above the first layer \(Z 0\.300 to 0\.900\)$' -- "$f/g92_resets_e.g"
expect 0 out '^inside: every move stays inside the printer$' -- --bed-diameter 30 --max-height 1 "$f/g92_resets_e.g"
expect 1 out '^error: 5 moves go outside the printer; the first at line 5 to X10\.000 Y0\.000 Z0\.300, 0\.050 mm beyond the bed.s edge; the farthest at line 6 to X10\.000 Y10\.000 Z0\.300, 4\.192 mm beyond the bed.s edge$' -- --bed-diameter=19.9 "$f/g92_resets_e.g"
expect 0 out '^filament: 9\.500 mm \(0\.010 m\), about 0\.1 g of 2\.85 mm filament at 1\.1 g/cm3$' -- --filament-diameter 2.85 --filament-density=1.1 "$f/g92_resets_e.g"

# Other G-code is not verified; entries given compare any file.
expect 0 out '^verification: not verified: the file does not start as visor.s output does$' -- "$f/g92_resets_e.g"
expect 0 out '^verification: skipped \(--no-verify\)$' -- --no-verify "$f/g92_resets_e.g"
expect 1 out '^verification: DIFFERS from visor.s output for entries 0\.3 / 210 / 230, first at line 2$' -- --entries=0.3,210,230 "$f/g92_resets_e.g"
expect 1 out '^  found:    G1 F600 X0\.000 Y0\.000 Z0\.300$' -- --entries 0.3,210,230 "$f/g92_resets_e.g"

# Input that is no G-code file, and standard input.
: >"$scratch/empty.g"
printf 'G90\n\0\1\2' >"$scratch/binary.g"
expect 1 out '^error: EMPTY: the file holds no bytes at all$' -- "$scratch/empty.g"
expect 1 out '^error: NOT TEXT: line 2 holds the byte 0x00' -- "$scratch/binary.g"
expect 1 out '^error: NOT TEXT: line 1 holds the byte 0x00' -- /dev/zero
stdin=$f/g92_resets_e.g expect 0 out '^file: \(standard input\)$' -- -
stdin=$f/g92_resets_e.g expect 0 out '^ending: complete' -- -- -

# Files that cannot be read name the file and the reason.
expect 2 err "cannot read '$scratch/missing.g': No such file or directory" -- "$scratch/missing.g"
expect 2 err "cannot read '$f': Is a directory"                          -- "$f"

# Bad arguments print the usage.
expect 2 err '^usage: visor-inspect'                                     --
expect 2 err '^usage: visor-inspect'                                     -- --bogus "$f/g92_resets_e.g"
expect 2 err '^usage: visor-inspect'                                     -- "$f/g92_resets_e.g" "$f/truncated.g"
expect 2 err '^usage: visor-inspect'                                     -- "$f/g92_resets_e.g" --png
expect 2 err "needs a number above 0, not 'wide'"                        -- --bed-diameter wide "$f/g92_resets_e.g"
expect 2 err 'needs a number above 0'                                    -- --max-height=-5 "$f/g92_resets_e.g"
expect 2 err 'the temperature must be a number from 170 to 270, at most nine characters: digits only$' -- --entries=0.3,2100,230 "$f/g92_resets_e.g"
expect 2 err 'the calibrating point must be a number from -40 to 200'   -- --entries=0.3x,210,230 "$f/g92_resets_e.g"
expect 2 err 'takes three entries'                                       -- --entries=0.3,210 "$f/g92_resets_e.g"
expect 2 err 'together'                                                  -- --no-verify --entries=0.3,210,230 "$f/g92_resets_e.g"
expect 0 out '^usage: visor-inspect'                                     -- --help
expect 0 out "^visor-inspect ${version//./\\.}\$"                          -- --version

# The picture: written where asked, or a reason why not.
expect 0 out "^picture: $scratch/fixture.png$"                           -- --png "$scratch/fixture.png" "$f/g92_resets_e.g"
[[ -s $scratch/fixture.png ]] || { echo "FAIL: no picture written"; failures=$((failures + 1)); }
expect 2 err "^visor-inspect: Cannot write $scratch/no/such.png: $scratch/no: No such file or directory.$" -- --png="$scratch/no/such.png" "$f/g92_resets_e.g"

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
