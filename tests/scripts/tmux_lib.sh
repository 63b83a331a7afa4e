# Helpers for driving the real binary in a real terminal through tmux.
# Each test runs its own tmux server (socket in its scratch directory), so
# tests never see each other's windows.

# COMMAND is shell text, so it may be a list that looks at the terminal
# before and after the program.
tmux_start() {  # tmux_start WORKDIR COLUMNS ROWS COMMAND...
  TMUX_WORK="$1"; shift
  local columns="$1" rows="$2"; shift 2
  # A new socket for each start: a server just killed may still hold the old.
  TMUX_STARTS=$((${TMUX_STARTS:-0} + 1))
  TMUX_SOCKET="$TMUX_WORK/tmux-$TMUX_STARTS.sock"
  tmux -S "$TMUX_SOCKET" -f /dev/null new-session -d -s t -x "$columns" -y "$rows" \
    "cd '$TMUX_WORK' && export LANG=C.UTF-8 TERM=tmux-256color && $*; echo \"exit=\$?\"; sleep 600"
  tmux -S "$TMUX_SOCKET" set-option -t t remain-on-exit on >/dev/null
}

# What the form shows, as the tests look for it.
calibration_prompt="Enter calibrating point (number between -40.000 and 200.000):"
temperature_prompt="Enter heating temperature (depends on filament number between 170 and 270):"
speed_prompt="Enter speed value (230 strongly encouraged 600 maximum):"
closing="Created file:     dagoma0.g (in current directory)"

# Alternate screen, cursor shown, keypad mode: "0 1 0" is the terminal as a
# shell leaves it.
terminal_state() { tmux -S "$TMUX_SOCKET" display-message -p -t t '#{alternate_on} #{cursor_flag} #{keypad_flag}'; }

tmux_stop() { [ -z "${TMUX_SOCKET:-}" ] || tmux -S "$TMUX_SOCKET" kill-server 2>/dev/null || true; }

tmux_screen() { tmux -S "$TMUX_SOCKET" capture-pane -p -t t; }

tmux_keys() { tmux -S "$TMUX_SOCKET" send-keys -t t "$@"; }

tmux_resize() { tmux -S "$TMUX_SOCKET" resize-window -t t -x "$1" -y "$2"; }

# The process id of the program running in the pane, started by its shell
# or by a subshell: the pane's shell leads the session.
tmux_program_pid() {
  local shell
  shell=$(tmux -S "$TMUX_SOCKET" display-message -p -t t '#{pane_pid}')
  pgrep -s "$shell" -x "${1:-visor}" | head -n 1
}

# Waits until the screen holds TEXT (a fixed string), at most SECONDS.
tmux_wait_for() {  # tmux_wait_for TEXT [SECONDS]
  local text="$1" limit="${2:-20}" waited=0
  until tmux_screen | grep -qF -- "$text"; do
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -ge $((limit * 10)) ]; then
      echo "timed out waiting for: $text" >&2
      tmux_screen >&2
      return 1
    fi
  done
}

fail() { echo "FAIL: $*" >&2; tmux_screen >&2 || true; exit 1; }
