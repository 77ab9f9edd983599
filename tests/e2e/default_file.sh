#!/usr/bin/env bash
# A default file set: the program starts on it. File > Print > All Cards, with the file name
# on the first page, sends that file's cards under its name: the same bytes as quiddex-cli
# prints from it.
source "$(dirname "$0")/lib.sh"

cards=$work/cards.quidx
"$cli" add "$cards" "Ann Archer" $'12 Elm Row\nCall 555-0101' >/dev/null
"$cli" add "$cards" "Bob Builder" "Yard 4" >/dev/null
write_settings "DefaultFile=$cards" NoSplash=True "PrinterPort=$work/printed"
start_program
wait_for_window Quiddex
main=$window

focus "$main"
keys alt+f p Return
wait_for_window Quiddex "$main"
focus "$window"
keys y
wait_for_file "$work/printed"

"$cli" print "$cards" "$work/expected" --all --file-name
same_bytes "$work/printed" "$work/expected" "the printed default file"
exit_program "$main"
