#!/usr/bin/env bash
# visor-inspect.exe under the emulator against the Linux build's
# visor-inspect, on the same files: the same report, line ends aside, the
# same exit code, and pictures of the same pixels. The complete file is
# made by the Linux build's visor.
# usage: windows_reports_test.sh VISOR_INSPECT_EXE DEV_BUILD_DIR EMULATOR...
set -u
windows_exe=$1
dev=$2
shift 2
emulator=("$@")
linux_exe=$dev/preflight/visor-inspect
visor=$dev/frontend/visor
same_pixels=$dev/preflight/png_same_pixels
if [[ ! -x $linux_exe || ! -x $visor || ! -x $same_pixels ]]; then
  echo "no Linux build in $dev to compare with (scripts/test builds the dev preset first): skipped"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
failures=0
passes=0

# same NAME EXIT ARGS...: both builds, in this directory, with ARGS (and
# standard input from $stdin); the reports must match and exit with EXIT.
same() {
  local name=$1 want=$2
  shift 2
  "$linux_exe" "$@" >linux.out 2>linux.err <"${stdin:-/dev/null}"
  local linux_status=$?
  "${emulator[@]}" "$windows_exe" "$@" >windows.raw 2>windows.err <"${stdin:-/dev/null}"
  local windows_status=$?
  tr -d '\r' <windows.raw >windows.out
  if [[ $linux_status -ne $want || $windows_status -ne $want ]] || ! cmp -s linux.out windows.out; then
    echo "FAIL: $name: exit $linux_status on Linux, $windows_status on Windows (want $want)"
    diff linux.out windows.out | head -20 | sed 's/^/  /'
    sed 's/^/  windows err: /' windows.err | head -5
    failures=$((failures + 1))
  else
    passes=$((passes + 1))
  fi
}

# has NAME PATTERN FILE: FILE has a line matching PATTERN.
has() {
  if grep -Eq -- "$2" "$3"; then
    passes=$((passes + 1))
  else
    echo "FAIL: $1: $3 lacks /$2/"
    failures=$((failures + 1))
  fi
}

printf '0.3\n210\n230\n\n' | "$visor" >/dev/null || { echo "FAIL: visor made no file"; exit 1; }
sed '2058164s/Y-9.201/Y-9.207/' dagoma0.g >damaged.g
sed 's/$/\r/' damaged.g >crlf.g
printf 'G90\n\0\1' >binary.g
: >empty.g
# Numbers strtod reads (an exponent, hexadecimal, 309 digits, a feed near
# zero) and the figures past any printer they make.
digits=1$(printf '%0308d' 0)
printf 'M109 S210\nG1 F0.%0300d1 X0 Y0 Z0.3\nG1 X1e5 E0x10\nG1 X%s Y-%s Z0.30000000000000004 E17\n' 0 "$digits" "$digits" \
  >numbers.g

same "complete file" 0 dagoma0.g
has "complete file verified" "^verification: matches visor's output for entries 0\.3 / 210 / 230 byte for byte" windows.out
same "damaged copy" 1 damaged.g
has "damaged copy named" '^verification: DIFFERS .*, first at line 2058164$' windows.out
has "damaged copy's line" '^  found:    G1 F230 Y-9\.207$' windows.out
same "outside the printer" 1 --bed-diameter 200 --max-height=150 dagoma0.g
same "CR LF line ends" 1 crlf.g
has "CR LF named" '^verification: DIFFERS .*, first at line 1$' windows.out
stdin=damaged.g same "standard input" 1 -
same "not text" 1 binary.g
same "empty" 1 empty.g
same "numbers and figures" 1 --bed-diameter 200 numbers.g
has "numbers read" '^warning: X1e5 at line 3 has an exponent: read as X 100000,' windows.out

# A path with a drive letter and backslashes reads the same file.
if windows_path=$(WINEPREFIX=${emulator[1]:-} winepath -w "$scratch/damaged.g" 2>/dev/null); then
  "${emulator[@]}" "$windows_exe" "$windows_path" 2>/dev/null | tr -d '\r' | tail -n +2 >windows.out
  "$linux_exe" damaged.g | tail -n +2 >linux.out
  if cmp -s linux.out windows.out; then passes=$((passes + 1)); else
    echo "FAIL: $windows_path does not read as damaged.g"
    failures=$((failures + 1))
  fi
fi

# Past 4 GiB: sizes are 64-bit (the file is sparse; its zeros are no text).
if printf 'G90\n' >big.g && truncate -s 5G big.g 2>/dev/null; then
  same "a file of 5 GiB" 1 big.g
  has "5 GiB file read" '^error: NOT TEXT: line 2 holds the byte 0x00' windows.out
fi

# The picture: the Windows build's own encoder, the same pixels as the
# Linux build's, decoded on Linux (not the PNG bytes, which may differ).
same "complete file with its picture" 0 --bed-diameter 230 --max-height 200 --png picture.png dagoma0.g
mv picture.png windows.png
"$linux_exe" --bed-diameter 230 --max-height 200 --png picture.png dagoma0.g >/dev/null
if "$same_pixels" picture.png windows.png; then
  passes=$((passes + 1))
else
  echo "FAIL: the Windows build's picture differs from the Linux build's"
  failures=$((failures + 1))
fi

# A write that fails (past a file-size limit, its signal ignored as a Windows
# program gets none) keeps the earlier picture and leaves no temporary file.
# The server starts first, unlimited: it writes the prefix's registry.
WINEPREFIX=${emulator[1]:-} wineserver -p10 2>/dev/null
printf 'earlier picture\n' >kept.png
(trap '' XFSZ && ulimit -f 8 && exec "${emulator[@]}" "$windows_exe" --png kept.png dagoma0.g) >/dev/null 2>windows.err
status=$?
if [[ $status -eq 2 && $(cat kept.png) == "earlier picture" ]] && ! ls -A | grep -q '^\.kept\.png'; then
  passes=$((passes + 1))
else
  echo "FAIL: a failed picture write: exit $status, $(head -c 40 kept.png), $(ls -A | grep '^\.kept' | head -1)"
  sed 's/^/  windows err: /' windows.err | head -5
  failures=$((failures + 1))
fi
has "failed picture write named" '^visor-inspect: Cannot write kept\.png: ' windows.err

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
