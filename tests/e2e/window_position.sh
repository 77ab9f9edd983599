#!/usr/bin/env bash
# Exit keeps the main window's position in twips (15 a pixel; no window manager, so no frame
# around it) and the next start puts the window there. A top edge at 0 is not kept.
source "$(dirname "$0")/lib.sh"

# position WINDOW: "X,Y" in pixels on the screen.
position() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X,$Y"
}

write_settings NoSplash=True
start_program
wait_for_window Quiddex
[ "$(position "$window")" = 118,118 ] || fail "the first start is at $(position "$window"), not 1770 twips in"
xdotool windowmove --sync "$window" 200 161
exit_program "$window"
[ "$(setting FormTop),$(setting FormLeft)" = 2415,3000 ] || fail "the position kept is not top 2415, left 3000"

start_program
wait_for_window Quiddex
[ "$(position "$window")" = 200,161 ] || fail "the next start is at $(position "$window"), not where it was left"
xdotool windowmove --sync "$window" 400 0
exit_program "$window"
[ "$(setting FormTop),$(setting FormLeft)" = 2415,6000 ] || fail "a top edge at 0 was kept, or the left was not"
