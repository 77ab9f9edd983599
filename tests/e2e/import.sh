#!/usr/bin/env bash
# A Cardfile file imported through the windows: File > Import opens the file dialog in the
# program's folder, Open shows the import window, Import reads the cards (a picture skipped),
# and Save as moves them to a card file of the typed name: the card file quiddex-cli makes of
# the same Cardfile file. Each of these windows opens with the keyboard focus.
source "$(dirname "$0")/lib.sh"

"$files_helper" crd "$work/old.crd"
write_settings NoSplash=True
start_program
wait_for_window Quiddex
main=$window

focus "$main"
keys alt+f i
wait_for_window "Open \*.crd File to Import"
takes_focus "$window"
# The drive list has the focus first, then the folders, then the files: "o" picks old.crd.
keys Tab Tab o Tab space
wait_for_window "Quiddex Import"
import=$window
takes_focus "$import"
# Its buttons, by their places in the window's fixed layout (in pixels): Import, Save as.
click "$import" 370 37
wait_for_window "Total Cards To Import"
focus "$window"
keys Return
click "$import" 370 69
wait_for_window "Save Imported File As"
takes_focus "$window"
keys Tab Tab
type_text imported.quidx
keys Tab space
wait_for_file "$work/imported.quidx"

"$cli" import "$work/old.crd" "$work/expected.quidx" >/dev/null
same_bytes "$work/imported.quidx" "$work/expected.quidx" "the imported card file"
[ "$("$cli" list "$work/imported.quidx")" = $'Ann Archer\nBob Builder\nCy Cooper' ] || fail "the titles differ"
exit_program "$main"
