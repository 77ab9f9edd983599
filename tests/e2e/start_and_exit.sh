#!/usr/bin/env bash
# The real program under a real X server: it opens its default file, shows its window, and
# File > Exit ends it and keeps its settings. Run through xvfb-run by ctest.
set -euo pipefail
quiddex=$1
cli=$2

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_CONFIG_HOME/quiddex"
"$cli" add "$work/cards.quidx" "Ann Archer" "Call 555-0101" >/dev/null
"$cli" add "$work/cards.quidx" "Bob Builder" >/dev/null
printf '[Penwick/quidxOptions]\nDefaultFile=%s\nNoSplash=True\n' "$work/cards.quidx" \
  >"$XDG_CONFIG_HOME/quiddex/settings.ini"

cd "$work"
"$quiddex" >"$work/out.log" 2>&1 &
pid=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^Quiddex$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the main window did not appear"; cat "$work/out.log"; exit 1; }

# File > Exit from the keyboard.
sleep 0.5
timeout 10 xdotool windowfocus --sync "$window" key alt+f
sleep 0.3
xdotool key x
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then echo "File > Exit did not end the program"; exit 1; fi
wait "$pid" || { echo "the program ended with a failure"; cat "$work/out.log"; exit 1; }
pid=

settings=$XDG_CONFIG_HOME/quiddex/settings.ini
for expected in "AppDir=$work" "FormTop=1770" "FormLeft=1770"; do
  grep -qx -- "$expected" "$settings" || { echo "missing setting $expected"; cat "$settings"; exit 1; }
done
[ "$("$cli" count "$work/cards.quidx")" = 2 ] || { echo "the card file changed"; exit 1; }
