# Helpers for the end-to-end scripts that check what a run leaves behind.

declare -F fail >/dev/null || fail() { echo "FAIL: $*" >&2; exit 1; }

# Polls COMMAND every 0.1 s until it succeeds; fails after SECONDS.
wait_until() {  # wait_until SECONDS COMMAND...
  local limit="$1" waited=0
  shift
  until "$@"; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt $((limit * 10)) ] || { echo "timed out waiting for: $*" >&2; return 1; }
  done
}

# The SHA-256 the digests table gives for three entries.
golden_digest() {  # golden_digest TABLE CALIBRATION TEMPERATURE SPEED
  awk -F'\t' -v c="$2" -v t="$3" -v s="$4" '$1 == c && $2 == t && $3 == s { print $6 }' "$1"
}

file_digest() { sha256sum "$1" | cut -d' ' -f1; }

# A small earlier dagoma0.g with a known content and time, in DIRECTORY.
plant_earlier_file() {  # plant_earlier_file DIRECTORY
  printf 'earlier\n' > "$1/dagoma0.g"
  touch -d @1000000000 "$1/dagoma0.g"
}

earlier_file_intact() {  # earlier_file_intact DIRECTORY
  [ -f "$1/dagoma0.g" ] && [ ! -L "$1/dagoma0.g" ] && [ "$(cat "$1/dagoma0.g")" = earlier ] &&
    [ "$(stat -c %Y "$1/dagoma0.g")" = 1000000000 ]
}

temporary_files() { find "$1" -maxdepth 1 -name '.dagoma0.g-*' | grep -c . || true; }

# True once a temporary file holds bytes: the run is writing.
writing_started() { [ -n "$(find "$1" -maxdepth 1 -name '.dagoma0.g-*' -size +0 2>/dev/null)" ]; }
