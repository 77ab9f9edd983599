#!/usr/bin/env bash
# A card added with the keyboard (Edit > Add Card, title, Tab, two lines of text, Edit > Save
# Card) reaches the file at its place by title, and stays there after Exit.
source "$(dirname "$0")/lib.sh"

cards=$work/cards.quidx
"$cli" add "$cards" "Bob Builder" "Yard 4" >/dev/null
write_settings "DefaultFile=$cards" NoSplash=True
start_program
wait_for_window Quiddex
main=$window

focus "$main"
keys alt+e a
type_text "Ann Archer"
keys Tab
type_text "12 Elm Row"
keys Return
type_text "Call 555-0101"
keys alt+e s
wait_until 10 has_cards "$cards" 2 || fail "the new card did not reach the file"
exit_program "$main"

[ "$("$cli" list "$cards")" = $'Ann Archer\nBob Builder' ] || fail "the titles are not in order: $("$cli" list "$cards")"
[ "$("$cli" show "$cards" 1)" = $'Ann Archer\n12 Elm Row\nCall 555-0101' ] ||
  fail "the new card reads: $("$cli" show "$cards" 1)"
