#!/usr/bin/env bash
# Search (Ctrl+F) selects the next card whose contents hold the text, letter case aside, and
# Find Next goes on after it; File > Print > Current Card then prints the card found. The
# Search window opens with the keyboard focus.
source "$(dirname "$0")/lib.sh"

cards=$work/cards.quidx
"$cli" add "$cards" "Ann Archer" "Call 555-0101" >/dev/null
"$cli" add "$cards" "Bob Builder" "Yard 4" >/dev/null
"$cli" add "$cards" "Cy Cooper" $'Dock 2\nyard 9' >/dev/null
write_settings "DefaultFile=$cards" NoSplash=True "PrinterPort=$work/printed"
start_program
wait_for_window Quiddex
main=$window

focus "$main"
keys ctrl+f
wait_for_window Search
search=$window
takes_focus "$search"
type_text YARD
# Tab to "Card Titles", Right and Space to choose "Card Contents", Tab past "Match Case" to
# Find. Enter starts no search; Space on the button does.
keys Tab Right space Tab Tab space
# Find Next: the second card holding the text.
keys space
focus "$main"
keys alt+f p Down Return
wait_for_file "$work/printed"

"$cli" print "$cards" "$work/expected" --card 3
same_bytes "$work/printed" "$work/expected" "the printed card"
exit_program "$main"
