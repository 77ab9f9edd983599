# Shared steps of the end-to-end scenarios, sourced by each one. A scenario runs the built
# program as a real process on the X display it is given (xvfb-run), with a HOME and a
# settings folder of its own, drives it with xdotool and reads what it wrote.
#
# Arguments of every scenario: the program, quiddex-cli, then the e2e_files helper.
set -euo pipefail

quiddex=$(realpath "$1")
cli=$(realpath "$2")
files_helper=$(realpath "${3:-/nonexistent}")

work=$(mktemp -d)
log=$work/out.log
pid=
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data QT_QPA_PLATFORM=xcb
settings=$XDG_CONFIG_HOME/quiddex/settings.ini
mkdir -p "$HOME" "$XDG_CONFIG_HOME/quiddex" "$XDG_DATA_HOME"

cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# What the program wrote and the settings it kept, for a failure's report.
dump() {
  echo "--- program output:"
  cat "$log" 2>/dev/null || true
  echo "--- settings:"
  cat "$settings" 2>/dev/null || true
  echo "--- windows on the display:"
  local w
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    echo "$w $(xdotool getwindowname "$w" 2>/dev/null)"
  done
}

fail() {
  echo "FAILED: $*"
  dump
  exit 1
}

# wait_until SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds; false when
# SECONDS pass first.
wait_until() {
  local tries=$(($1 * 10))
  shift
  while ! "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# The settings file the program reads, as KEY=VALUE lines in its section.
write_settings() {
  {
    echo '[Penwick/quidxOptions]'
    printf '%s\n' "$@"
  } >"$settings"
}

# The stored value of KEY, or nothing.
setting() {
  sed -n "s/^$1=//p" "$settings"
}

display_answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }
refused_by_display() { ended && grep -q "could not connect to display" "$log"; }

start_program() {
  # xvfb-run hands over as soon as its server says it is up, yet now and then the program's
  # first connection is still refused: the start is tried again then, a few times at most.
  local tries=5
  while :; do
    wait_until 10 display_answers || fail "the X display $DISPLAY does not answer"
    (cd "$work" && exec "$quiddex" "$@") >"$log" 2>&1 &
    pid=$!
    # Refused at once, or taken: a refused start ends within moments.
    wait_until 1 refused_by_display || return 0
    wait "$pid" 2>/dev/null || true
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the program could not connect to the X display $DISPLAY"
    sleep 0.2
  done
}

running() { kill -0 "$pid" 2>/dev/null; }
ended() { ! running; }

# The mapped windows whose whole name is NAME, one id a line.
windows_named() {
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true
}

# wait_for_window NAME [NOT_ID]: waits up to 20 s for a mapped window named NAME (other than
# NOT_ID) and leaves its id in $window. Fails at once when the program has ended.
wait_for_window() {
  local name=$1 not=${2:-} tries=200 w
  window=
  while [ "$tries" -gt 0 ]; do
    for w in $(windows_named "$name"); do
      [ "$w" = "$not" ] || { window=$w; return 0; }
    done
    running || fail "the program ended while waiting for the window \"$name\""
    tries=$((tries - 1))
    sleep 0.1
  done
  fail "no window \"$name\" appeared"
}

no_window_named() { [ -z "$(windows_named "$1")" ]; }

# Gives WINDOW the keyboard focus, as a desktop gives it to a window it maps; there is no
# window manager on the test display to do it.
focus() {
  timeout 10 xdotool windowfocus --sync "$1" || fail "window $1 could not be given the focus"
}

# takes_focus WINDOW: the program gives a window it opens the keyboard focus itself (it raises
# and activates it); waits up to 5 s for that.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
takes_focus() {
  wait_until 5 has_focus "$1" || fail "window $1 ($(xdotool getwindowname "$1")) did not take the keyboard focus"
}

# keys KEY...: key presses to the focused window. type_text TEXT: typed text.
keys() { xdotool key --delay 30 "$@"; }
type_text() { xdotool type --delay 20 -- "$1"; }

# paste_text TEXT: TEXT on the clipboard (xclip keeps it there), then Ctrl+V. xdotool types a
# character beyond the keyboard's map through a key it maps for the moment, and a busy program
# can read that key before the new map and drop the character; a paste carries any text whole.
on_clipboard() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }
paste_text() {
  printf '%s' "$1" | xclip -selection clipboard -i
  wait_until 5 on_clipboard "$1" || fail "the clipboard did not take the text"
  keys ctrl+v
}

# click WINDOW X Y: a left click at X,Y pixels inside WINDOW.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# Waits up to 20 s for the program to end and fails unless it ended well.
wait_for_exit() {
  wait_until 20 ended || fail "the program did not end"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# File > Exit from the keyboard, in the main window WINDOW.
exit_program() {
  focus "$1"
  keys alt+f
  keys x
  wait_for_exit
}

# has_cards FILE N: whether quiddex-cli counts N cards in FILE.
has_cards() { [ "$("$cli" count "$1" 2>/dev/null)" = "$2" ]; }

# Waits up to 20 s for FILE to exist with something in it.
wait_for_file() {
  wait_until 20 test -s "$1" || fail "$1 was not written"
}

# same_bytes GOT EXPECTED WHAT: fails with a byte dump unless the two files are equal.
same_bytes() {
  cmp -s "$1" "$2" && return 0
  echo "--- expected:"
  od -c "$2" | head -n 40
  echo "--- got:"
  od -c "$1" | head -n 40
  fail "$3 differs"
}
