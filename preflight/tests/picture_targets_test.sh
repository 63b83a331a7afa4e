#!/usr/bin/env bash
# What stands where --png is to write the picture: the same table of path
# kinds as visor's dagoma0.g, with the checker's exit code 2 for a refusal;
# then a picture path that is the input itself, by any name, and standard
# output. A refused run reads nothing and writes nothing; a failed write
# keeps the earlier picture and leaves no temporary file.
# usage: picture_targets_test.sh [--as-root] VISOR_INSPECT FIXTURES_DIR PATH_KINDS_LIB
#   --as-root  only the cases that need root and the user nobody; exits 77
#              (skipped) without them
set -euo pipefail
as_root=""
if [ "${1:-}" = --as-root ]; then
  as_root=1
  shift
fi
inspect=$1
input=$2/g92_resets_e.g
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$3"
if [ -n "$as_root" ] && { [ "$(id -u)" -ne 0 ] || ! id nobody > /dev/null 2>&1; }; then
  echo "skipped: needs root and the user nobody"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_program() { timeout 60 "$inspect" --png pic.png "$input" > "$work/out.txt" 2> "$work/err.txt"; }
is_png() { [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ]; }
new_content() { [ -f "$1" ] && is_png "$1"; }

if [ -n "$as_root" ]; then
  kind_table pic.png 2 "visor-inspect: " root
  # The picture takes the identity of the one it replaces, as dagoma0.g does.
  mkdir "$work/identity"
  cd "$work/identity"
  printf 'earlier\n' > pic.png
  chown nobody:nogroup pic.png
  chmod 4640 pic.png
  run_program || fail "identity: exit code $?: $(cat "$work/err.txt")"
  is_png pic.png || fail "identity: no picture"
  [ "$(stat -c '%U:%G %a' pic.png)" = "nobody:nogroup 640" ] || fail "identity: now $(stat -c '%U:%G %a' pic.png)"
  echo ok
  exit 0
fi

kind_table pic.png 2 "visor-inspect: "

# The input itself, by its own name, by a symbolic link, by a hard link,
# and as standard input: refused before anything is read, the input kept.
mkdir "$work/input"
cd "$work/input"
cp "$input" g.g
ln -s g.g link.png
ln g.g hard.png
expected=$(cat g.g)
cases=(
  "g.g      g.g | visor-inspect: Cannot write g.g: it is g.g, the file to be read; nothing was read."
  "link.png g.g | visor-inspect: Cannot write link.png: it is g.g, the file to be read; nothing was read."
  "hard.png g.g | visor-inspect: Cannot write hard.png: it is g.g, the file to be read; nothing was read."
  "hard.png -   | visor-inspect: Cannot write hard.png: it is standard input, the file to be read; nothing was read."
)
for entry in "${cases[@]}"; do
  IFS='|' read -r words message <<<"$entry"
  read -r picture file <<<"$words"
  status=0
  "$inspect" --png "$picture" "$file" < g.g > "$work/out.txt" 2> "$work/err.txt" || status=$?
  [ "$status" -eq 2 ] || fail "$words: exit code $status"
  [ "$(cat "$work/err.txt")" = "${message# }" ] || fail "$words: said '$(cat "$work/err.txt")'"
  [ ! -s "$work/out.txt" ] || fail "$words: a report was written"
  [ "$(cat g.g)" = "$expected" ] || fail "$words: the input changed"
  [ "$(leftovers .)" -eq 0 ] || fail "$words: temporary file left"
  echo "ok: $words"
done

# "-": the picture on standard output, the report on standard error; not
# onto a terminal, and not onto the input.
"$inspect" --png - g.g > out.png 2> report.txt || fail "standard output: exit code $?"
is_png out.png || fail "standard output: no picture"
grep -qx 'picture: standard output' report.txt || fail "standard output: report lacks the picture: $(cat report.txt)"
status=0
"$inspect" --png - g.g >> g.g 2> "$work/err.txt" || status=$?
[ "$status" -eq 2 ] && [ "$(cat g.g)" = "$expected" ] || fail "standard output onto the input: exit $status"
[ "$(cat "$work/err.txt")" = "visor-inspect: Cannot write the picture to standard output: it is g.g, the file to be read; nothing was read." ] ||
  fail "standard output onto the input: said '$(cat "$work/err.txt")'"
if command -v script > /dev/null; then
  script -qec "'$inspect' --png - g.g" /dev/null > "$work/out.txt" 2>&1 && fail "a terminal took the picture"
  grep -q 'Cannot write the picture to standard output: it is a terminal; redirect it, or name a file.' "$work/out.txt" ||
    fail "terminal: said '$(cat "$work/out.txt")'"
fi
echo "ok: standard output"

# A write that fails (here past a file-size limit) keeps the earlier
# picture and leaves no temporary file; the reason is the system's.
printf 'earlier picture\n' > pic.png
status=0
(ulimit -f 8 && exec "$inspect" --png pic.png g.g > "$work/out.txt" 2> "$work/err.txt") || status=$?
[ "$status" -eq 2 ] || fail "file-size limit: exit code $status"
[ "$(cat "$work/err.txt")" = "visor-inspect: Cannot write pic.png: File too large." ] ||
  fail "file-size limit: said '$(cat "$work/err.txt")'"
grep -q '^ending: complete' "$work/out.txt" || fail "file-size limit: no report"
[ "$(cat pic.png)" = "earlier picture" ] || fail "file-size limit: the earlier picture changed"
[ "$(leftovers .)" -eq 0 ] || fail "file-size limit: temporary file left"
echo "ok: file-size limit"

# A new picture has the mode of any new file.
(umask 027 && exec "$inspect" --png new.png g.g > /dev/null) || fail "umask: exit code $?"
[ "$(stat -c %a new.png)" = 640 ] || fail "umask 027: mode $(stat -c %a new.png)"
echo "ok: umask"
