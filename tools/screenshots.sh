#!/usr/bin/env bash
# Takes the README's pictures: starts the built program under an X server of its own, on
# made-up sample cards, and saves the main window (also under a filter), the import window,
# the search window, the colour window, a help topic and the print preview as PNGs in
# docs/images/, each cut to its window; and the first page of each print layout, as
# quiddex-cli print --pdf writes it.
#
#   tools/screenshots.sh [BUILD_DIR]      (BUILD_DIR: build/ by default; nothing is built)
#
# Needs Xvfb, xdotool, ImageMagick's import and convert (apt-get install imagemagick) and
# poppler's pdftoppm.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
images=$repo/docs/images
quiddex=$build/quiddex
cli=$build/src/cli/quiddex-cli
writer=$build/tests/write_cardfile

for tool in "$quiddex" "$cli" "$writer"; do
  [ -x "$tool" ] || { echo "missing $tool: build it first (scripts/build.sh)" >&2; exit 1; }
done
for tool in Xvfb xdotool import convert pdftoppm; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d /tmp/quiddex-XXXXXX)
xvfb=
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# An X server on the first free display; Xvfb writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_CONFIG_HOME/quiddex" "$XDG_DATA_HOME"

# Sample data, all made up: an address book, and an old Cardfile file to import.
cards=$work/Friends.quidx
add() { "$cli" add "$cards" "$1" "$2" >/dev/null; }
add "Archer, Ann" $'555-0101\n14 Elm Street\nMaple Falls\n\nBirthday 3 May. Likes tulips.'
add "Baker, Ben" $'555-0144\n7 Mill Lane\nOak Harbour'
add "Carter, Cleo" $'555-0172\n220 River Road, Apt 5\nPine Bluff\n\nWorks nights: call after 2 pm.'
add "Dentist" $'Dr. Dale Dunn\n555-0190\nSmile Clinic, 3 High Street\nCheck-up every 6 months.'
add "Evans, Eve" $'555-0123\n9 Orchard Way\nMaple Falls'
add "Garage" $'Fix It Fast\n555-0166\nTyres and brakes\nOpen Mon-Sat 8-6'
add "Hughes, Hal" $'555-0158\n31 Station Road\nOak Harbour'
add "Plumber" $'Pipe Pros\n555-0111\n24-hour call-out'
"$writer" "$work/Old Contacts.crd" \
  "Fisher, Fay" '555-0135\n5 Quay Street\nPort Wren' \
  "Grant, Gus" '555-0147\n18 Hill Road\nPort Wren' \
  "Library" '555-0100\nOpen Tue-Sat 10-5' \
  "Moss, Mia" '555-0182\n2 Green Walk\nMaple Falls'
printf '[Penwick/quidxOptions]\nDefaultFile=%s\nNoSplash=True\n' "$cards" \
  >"$XDG_CONFIG_HOME/quiddex/settings.ini"

# Waits for a window of that exact title and prints its id.
window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return
    fi
    sleep 0.1
  done
  echo "the window \"$1\" did not appear" >&2
  cat "$work/program.log" >&2
  exit 1
}

# There is no window manager: a window gets the keyboard only when it is focused, and a window
# done with is unmapped, out of the way of the next ones, since not every window has a key
# that closes it.
focus() { xdotool windowfocus --sync "$1"; sleep 0.3; }

shot() {
  sleep 0.5  # the window's last paint
  import -window "$1" "$work/shot.png"
  # A palette of 256 colours keeps the files small; the windows use few colours.
  convert "$work/shot.png" -strip -dither None -colors 256 "PNG8:$images/$2.png"
  echo "docs/images/$2.png"
}

# Clicks at a point of a window, in its own pixels (the windows are laid out in twips: at the
# X server's 96 dpi, 15 twips make a pixel).
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.3; }

mkdir -p "$images"
cd "$work"

# A page of each print layout, on A4 (labels: 3 x 7 of them).
for layout in cards phone-list index-cards labels; do
  paper=a4
  [ "$layout" = index-cards ] && paper=a6
  "$cli" print "$cards" --pdf "$work/$layout.pdf" --layout "$layout" --paper "$paper"
  pdftoppm -png -r 50 -f 1 -l 1 -singlefile "$work/$layout.pdf" "$work/page"
  convert "$work/page.png" -bordercolor '#999999' -border 1 -strip -dither None -colors 64 "PNG8:$images/print-$layout.png"
  echo "docs/images/print-$layout.png"
done

"$quiddex" >"$work/program.log" 2>&1 &
program=$!

main=$(window Quiddex)
focus "$main"
click "$main" 370 68  # the first title in the list: its card shows
shot "$main" main-window

# The filter over the title list: the cards whose title or text holds "maple"; Enter goes on to
# the first of them and shows it, and Escape lists every title again.
xdotool key ctrl+l
xdotool type --delay 40 "maple"
xdotool key ctrl+shift+l
sleep 0.5
xdotool key Return
shot "$main" title-filter
xdotool key Escape

# Search: the cards whose contents hold "Maple"; the first match shows behind.
xdotool key ctrl+f
search=$(window Search)
focus "$search"
xdotool type --delay 40 "Maple"
click "$search" 130 66  # Card Contents
click "$search" 247 88  # Find
shot "$search" search-window
xdotool windowunmap "$search"

# Options > Set Colors, with "List Background" chosen.
focus "$main"
xdotool key alt+o
sleep 0.3
xdotool key o
colours=$(window "Window Color")
focus "$colours"
click "$colours" 104 16
shot "$colours" colour-window
xdotool windowunmap "$colours"

# File > Print Preview, in the phone list layout.
focus "$main"
xdotool key alt+f
sleep 0.3
xdotool key v
preview=$(window "Print Preview")
focus "$preview"
xdotool key alt+l
xdotool key Down
sleep 1
shot "$preview" print-preview
xdotool windowunmap "$preview"

# Help > Contents, then the topic on dialing.
focus "$main"
xdotool key F1
help=$(window "Quiddex Help")
focus "$help"
click "$help" 60 190
topic=$(window "Help Topic")
focus "$topic"
shot "$topic" help-topic
xdotool windowunmap "$topic"
xdotool windowunmap "$help"

# File > Import *.crd: the file dialog starts in the program's folder, which holds the one
# Cardfile file; choose it, open it, and import it.
focus "$main"
xdotool key alt+f
sleep 0.3
xdotool key i
opener=$(window "Open \\*\\.crd File to Import")
focus "$opener"
click "$opener" 40 20
eval "$(xdotool getwindowgeometry --shell "$opener")"
click "$opener" $((WIDTH - 45)) $((HEIGHT - 22))
importer=$(window "Quiddex Import")
focus "$importer"
click "$importer" 370 37  # Import
count=$(window "Total Cards To Import")
focus "$count"
xdotool key Return  # the count the file gives
sleep 1
shot "$importer" import-window
