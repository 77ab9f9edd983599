#!/usr/bin/env bash
# File > Export writes every card of the open file, padded and with CR LF line ends, into
# the folder the program started in, ".txt" added to the typed name even when it ends in it:
# the same bytes as quiddex-cli exports.
source "$(dirname "$0")/lib.sh"

cards=$work/cards.quidx
"$cli" add "$cards" "Ann Archer" $'12 Elm Row\nCall 555-0101' >/dev/null
"$cli" add "$cards" "Bob Builder" "Yard {4} | 5 ~" >/dev/null
"$cli" add "$cards" "Cy Cooper" >/dev/null
write_settings "DefaultFile=$cards" NoSplash=True
start_program
wait_for_window Quiddex
main=$window

focus "$main"
keys alt+f e
wait_for_window "Quiddex Export"
asked=$window
focus "$asked"
type_text notes.txt
keys Return
# The message that says where the cards went.
wait_for_window "Quiddex Export" "$asked"
focus "$window"
keys Return

"$cli" export "$cards" "$work/expected.txt"
same_bytes "$work/notes.txt.txt" "$work/expected.txt" "the exported text"
exit_program "$main"
