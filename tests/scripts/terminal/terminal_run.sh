#!/usr/bin/env bash
# A complete run of the real binary in a real terminal: the form, the
# entries typed as a user types them, the final screen, the file, and the
# terminal as it is left.
set -euo pipefail
visor="$1"
source "$(dirname "$0")/../tmux_lib.sh"
work="$(mktemp -d)"
trap 'tmux_stop; rm -rf "$work"' EXIT

tmux_start "$work" 130 30 "$visor"
tmux_wait_for "Enter calibrating point (number between -40.000 and 200.000):"
screen=$(tmux_screen)
line() { sed -n "$(($1 + 1))p" <<<"$screen"; }
[[ "$(line 4)" == "$(printf '%35s' '')Quillbrookworx - 3d magis dagoma printing" ]] || fail "banner"
[[ "$(line 9)" == " ┌"*"┐" ]] || fail "top of the frame"
[[ "$(line 15)" == " │"*"│" ]] || fail "sides of the frame"
[[ "$(line 21)" == " └"*"┘" ]] || fail "bottom of the frame"
[[ "$(line 11)" == " │  3d object:        visor "* ]] || fail "object label"
[[ "$(line 14)" == " │  Progress:         | "* ]] || fail "progress label"
grep -qF "Enter heating temperature" <<<"$screen" && fail "the second prompt comes only after the first entry"
# This terminal has a status line, which shows the title.
title() { tmux -S "$TMUX_SOCKET" display-message -p -t t '#{pane_title}'; }
[ "$(title)" = "Quillbrookworx | Magis" ] || fail "title: $(title)"
# Grey and dark yellow on black, as in a Windows console: none of the
# terminal's own colours (39, 49, a reset) and no bold, the banner yellow.
coloured=$(tmux -S "$TMUX_SOCKET" capture-pane -e -p -t t)
colours=$(grep -o $'\e\[[0-9;]*m' <<<"$coloured" | LC_ALL=C sort -u | tr -d '\n')
[ "$colours" = $'\e[33m\e[37m\e[40m' ] || fail "colours: $(cat -v <<<"$colours")"
grep -qF $'\e[33mQuillbrookworx' <<<"$coloured" || fail "banner colour"

tmux_keys 0.3 Enter
tmux_wait_for "Enter heating temperature (depends on filament number between 170 and 270):"
tmux_keys 210 Enter
tmux_wait_for "Enter speed value (230 strongly encouraged 600 maximum):"
tmux_keys 230 Enter
tmux_wait_for "Created file:     dagoma0.g (in current directory)" 120
screen=$(tmux_screen)
[[ "$(line 13)" == " │  Writing gcode:    G28 "* ]] || fail "last line echoed"
bar="Progress:         |$(printf '=%.0s' $(seq 80))|    100 % "
[[ "$(line 14)" == " │  $bar"* ]] || fail "full bar and percentage"
[[ "$(line 16)" == " │  Enter calibrating point (number between -40.000 and 200.000):  0.3 "* ]] || fail "echo"

[ "$(head -n 1 "$work/dagoma0.g")" = "G90" ] || fail "first line"
[ "$(tail -n 1 "$work/dagoma0.g")" = "G28" ] || fail "last line"
[ "$(wc -l < "$work/dagoma0.g")" -eq 4116329 ] || fail "line count"

tmux_keys x
tmux_wait_for "exit=0"
# The terminal is given back: normal screen, visible cursor, and the closing
# message kept as a line.
[ "$(tmux -S "$TMUX_SOCKET" display-message -p -t t '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
[ "$(tmux -S "$TMUX_SOCKET" display-message -p -t t '#{cursor_flag}')" = 1 ] || fail "cursor hidden"
tmux_screen | grep -qx "Created file:     dagoma0.g (in current directory)" || fail "closing message kept"
[ "$(title)" = "Quillbrookworx | Magis" ] || fail "title not kept, as a Windows console keeps it"
ls -A "$work" | grep -q '^\.dagoma0' && fail "temporary file left"
echo ok
