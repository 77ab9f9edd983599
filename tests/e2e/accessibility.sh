#!/usr/bin/env bash
# A screen reader's view of the real program: started with the desktop's accessibility bus
# (at-spi2-core) on a session bus of its own, the main window's tree and those of the windows
# opened from it are read through pyatspi, and every control a user can act on must have a
# name; a change of the status line must be told to the reader. Exits 77 (skipped) where the bus
# cannot be started, saying why.
if [ -z "${QUIDDEX_A11Y_SESSION:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "SKIPPED: dbus-run-session is missing (package dbus)"; exit 77; }
  export QUIDDEX_A11Y_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"

python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIPPED: python3-pyatspi is missing"; exit 77; }
launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && launcher=$candidate
done
[ -n "$launcher" ] || { echo "SKIPPED: at-spi-bus-launcher is missing (package at-spi2-core)"; exit 77; }

# The accessibility bus, started now rather than on the first request, and its registry.
"$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
bus_pid=$!
trap 'kill "$bus_pid" 2>/dev/null || true; cleanup' EXIT
bus_answers() {
  dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
    grep -q 'string "'
}
if ! wait_until 10 bus_answers; then
  echo "SKIPPED: the accessibility bus did not start here:"
  cat "$work/bus.log"
  exit 77
fi

"$cli" add "$work/cards.quidx" "Ann Archer" "Call 555-0101" >/dev/null
"$cli" add "$work/cards.quidx" "Bob Builder" >/dev/null
write_settings "DefaultFile=$work/cards.quidx" NoSplash=True
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
start_program
wait_for_window Quiddex

status=0
"$python" "$(dirname "$0")/accessible_tree.py" quiddex 20 Quiddex >"$work/tree.log" 2>&1 || status=$?
cat "$work/tree.log"
[ "$status" -eq 0 ] || fail "a screen reader finds controls without a name, or no program on the bus"

# The status line is read out as it changes: a new card begun says "Adding Card".
focus "$window"
"$python" "$(dirname "$0")/accessible_announcement.py" 10 >"$work/heard.log" 2>&1 || status=$?
cat "$work/heard.log"
[ "$status" -eq 0 ] || fail "a screen reader was not told of the status line's change"
keys Escape
main=$window

# The other windows a user opens from the keyboard, each walked the same way: Search (Ctrl+F),
# the colour window (Options > Set Colors), the phone dialer's options and Help > Contents (F1).
walk() {
  local status=0
  "$python" "$(dirname "$0")/accessible_tree.py" quiddex 20 "$1" >"$work/tree.log" 2>&1 || status=$?
  cat "$work/tree.log"
  [ "$status" -eq 0 ] || fail "a screen reader finds controls without a name in \"$1\""
}
open_and_walk() {
  local name=$1
  shift
  focus "$main"
  keys "$@"
  wait_for_window "$name"
  walk "$name"
}
open_and_walk Search ctrl+f
open_and_walk "Window Color" alt+o o
open_and_walk "Dialer Options" alt+o p
open_and_walk "Quiddex Help" F1
exit_program "$main"
