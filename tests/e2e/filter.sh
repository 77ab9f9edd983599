#!/usr/bin/env bash
# Ctrl+L opens the filter over the title list: "zoe" typed there leaves only Zoë's card, Enter
# goes on to it and shows it, and File > Print > Current Card prints that card.
source "$(dirname "$0")/lib.sh"

cards=$work/cards.quidx
"$cli" add "$cards" "Ann Archer" "Call 555-0101" --unicode >/dev/null
"$cli" add "$cards" "Bob Builder" "Yard 4" >/dev/null
"$cli" add "$cards" "Zoë Baker" "Straße 1" >/dev/null
"$cli" add "$cards" "Zed Cooper" "Dock 2" >/dev/null
write_settings "DefaultFile=$cards" NoSplash=True "PrinterPort=$work/printed"
start_program
wait_for_window Quiddex
main=$window

focus "$main"
keys ctrl+l
type_text zoe
keys Return
keys alt+f p Down Return
wait_for_file "$work/printed"

"$cli" print "$cards" "$work/expected" --card 4  # after Zed Cooper
same_bytes "$work/printed" "$work/expected" "the printed card"
exit_program "$main"
