#!/usr/bin/env bash
# The packages that scripts/package wrote: what each holds and nothing
# else, the .deb as lintian sees it, the manual pages as man renders them,
# and a complete run of each package's own visor giving the file of the
# digests table, verified by the same package's visor-inspect (the zip's
# under Wine, with the entries as arguments). As root with CI=true it also
# installs the .deb with dpkg and removes it again.
# Usage: packages.sh DIST TABLE VERSION WINE_PREFIX
set -euo pipefail
dist="$(cd "$1" && pwd)"
table="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
version="$3"
wine_prefix="$(mkdir -p "$4" && cd "$4" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/check_lib.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

deb="visor_${version}_amd64.deb"
tarball="visor-${version}-linux-x86_64.tar.gz"
zip="visor-${version}-windows-x86_64.zip"
cd "$dist"
[ "$(ls | sort)" = "$(printf '%s\n' SHA256SUMS "$tarball" "$zip" "$deb" | sort)" ] || fail "dist holds: $(ls)"
sha256sum --quiet -c SHA256SUMS || fail "SHA256SUMS"
[ "$(cut -d' ' -f3 SHA256SUMS | sort)" = "$(printf '%s\n' "$tarball" "$zip" "$deb" | sort)" ] ||
  fail "SHA256SUMS names: $(cut -d' ' -f3 SHA256SUMS)"

# What each holds.
same() {  # same WHAT EXPECTED ACTUAL
  [ "$2" = "$3" ] || { diff <(echo "$2") <(echo "$3") >&2 || true; fail "$1"; }
}
same "the .deb's files" "$(printf '%s\n' ./usr/ ./usr/bin/ ./usr/bin/visor ./usr/bin/visor-inspect ./usr/share/ \
  ./usr/share/doc/ ./usr/share/doc/visor/ ./usr/share/doc/visor/changelog.gz ./usr/share/doc/visor/copyright \
  ./usr/share/man/ ./usr/share/man/man1/ ./usr/share/man/man1/visor-inspect.1.gz ./usr/share/man/man1/visor.1.gz)" \
  "$(dpkg-deb --contents "$deb" | awk '{ print $NF }' | sort)"
field() { dpkg-deb --field "$deb" "$1"; }
same "the .deb's name, version, architecture" "visor $version amd64" "$(field Package) $(field Version) $(field Architecture)"
[[ "$(field Depends)" == *libc6* && "$(field Depends)" == *libstdc++6* ]] || fail "Depends: $(field Depends)"
[ -n "$(field Maintainer)" ] && [ -n "$(field Section)" ] && [ -n "$(field Priority)" ] || fail "control fields"
top="visor-${version}-linux-x86_64"
same "the tarball's files" "$(printf "$top/%s\n" LICENSE README.md bin/ bin/visor bin/visor-inspect share/ share/man/ \
  share/man/man1/ share/man/man1/visor-inspect.1.gz share/man/man1/visor.1.gz)" "$(tar -tzf "$tarball" | sort)"
same "the zip's files" "$(printf '%s\n' LICENSE.txt README.txt visor-inspect.exe visor.exe)" "$(unzip -Z1 "$zip" | sort)"
for text in README.txt LICENSE.txt; do
  [ "$(unzip -p "$zip" "$text" | grep -vc $'\r$')" -eq 0 ] || fail "$text: a line without CR LF"
done
echo "ok   contents"

# lintian: no error and no warning.
lintian --fail-on error,warning "$deb" 2>&1 | sed 's/^/  /' ||
  fail "lintian"
echo "ok   lintian"

cd "$work"
dpkg-deb -x "$dist/$deb" deb
tar -xzf "$dist/$tarball"
mkdir zip && (cd zip && unzip -q "$dist/$zip")

for page in deb/usr/share/man/man1/visor.1.gz deb/usr/share/man/man1/visor-inspect.1.gz; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$page: $warnings"
done
echo "ok   manual pages"

wine() { "$here/../../cmake/wine-run" "$wine_prefix" "$@"; }
# A complete run of one package's visor in a folder of its own, checked
# against the table and by the package's own visor-inspect.
complete_run() {  # complete_run NAME VISOR INSPECT [RUNNER]: the entries come from the caller
  local name="$1" visor="$2" inspect="$3" runner="${4:-}"
  for program in "$visor" "$inspect"; do
    same "$name: $(basename "$program") --version" "$(basename "${program%.exe}") $version" \
      "$($runner "$program" --version | tr -d '\r')"
  done
}
check_file() {  # check_file NAME INSPECT [RUNNER]: dagoma0.g in the current folder
  local name="$1" inspect="$2" runner="${3:-}"
  same "$name: dagoma0.g" "$(golden_digest "$table" 0.3 210 230)" "$(file_digest dagoma0.g)"
  $runner "$inspect" dagoma0.g > report.txt || fail "$name: visor-inspect exit code $?: $(tail -n 3 report.txt)"
  grep -q "^verification: matches visor's output for entries 0.3 / 210 / 230 byte for byte" report.txt ||
    fail "$name: $(grep verification report.txt)"
  rm dagoma0.g
}

complete_run deb "$work/deb/usr/bin/visor" "$work/deb/usr/bin/visor-inspect"
"$work/deb/usr/bin/visor" 0.3 210 230 > /dev/null
check_file deb "$work/deb/usr/bin/visor-inspect"
echo "ok   the .deb's programs"

complete_run tarball "$work/$top/bin/visor" "$work/$top/bin/visor-inspect"
printf '0.3\n210\n230\n\n' | "$work/$top/bin/visor" > /dev/null
check_file tarball "$work/$top/bin/visor-inspect"
echo "ok   the tarball's programs"

complete_run zip "$work/zip/visor.exe" "$work/zip/visor-inspect.exe" wine
(cd zip && wine visor.exe 0.3 210 230 > /dev/null)
(cd zip && check_file zip visor-inspect.exe wine)
echo "ok   the zip's programs, under Wine"

# Installed and removed for real, only where the machine is a throwaway one.
if [ "$(id -u)" -eq 0 ] && [ "${CI:-}" = true ] && ! dpkg-query -W visor >/dev/null 2>&1; then
  dpkg -i "$dist/$deb" > /dev/null
  same "installed visor --version" "visor $version" "$(/usr/bin/visor --version)"
  [ "$(man -w visor)" = /usr/share/man/man1/visor.1.gz ] || fail "man -w visor: $(man -w visor)"
  dpkg -r visor > /dev/null
  for path in /usr/bin/visor /usr/bin/visor-inspect /usr/share/doc/visor /usr/share/man/man1/visor.1.gz; do
    [ ! -e "$path" ] || fail "$path left after dpkg -r"
  done
  dpkg-query -W visor >/dev/null 2>&1 && fail "still known to dpkg after dpkg -r: $(dpkg -s visor | grep Status)"
  echo "ok   installed with dpkg -i and removed with dpkg -r"
else
  echo "skipped: dpkg -i and -r (only as root with CI=true, where visor is not installed)"
fi
