#!/usr/bin/env bash
# A window smaller than the form gets a message naming both sizes; the form
# appears once the window is large enough.
set -euo pipefail
visor="$1"
source "$(dirname "$0")/../tmux_lib.sh"
work="$(mktemp -d)"
trap 'tmux_stop; rm -rf "$work"' EXIT

tmux_start "$work" 100 20 "$visor"
tmux_wait_for "at least 119 columns and 22 rows"
tmux_screen | tr -s ' \n' ' ' | grep -qF "this one has 100 columns and 20 rows" || fail "current size named"
tmux_screen | tr -s ' \n' ' ' | grep -qF "as arguments: visor CALIBRATING_POINT TEMPERATURE SPEED" ||
  fail "argument form named"
tmux_screen | grep -qF "Quillbrookworx" && fail "form drawn in a window too small"
tmux_keys 5  # keys typed at the message do not reach the form
tmux_resize 130 30
tmux_wait_for "Enter calibrating point (number between -40.000 and 200.000):"
tmux_screen | grep -qF "columns" && fail "size message left on screen"
sleep 0.3
tmux_screen | grep -qF '200.000):  5' && fail "key typed at the message reached the form"
tmux_keys C-c
tmux_wait_for "exit=130"
echo ok
