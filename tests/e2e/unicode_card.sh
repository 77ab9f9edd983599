#!/usr/bin/env bash
# A card with letters of several scripts added to a classic card file: Save asks whether to make
# it a Unicode card file, Yes converts it (keeping the old file as .bak) and stores the card
# whole, as quiddex-cli reads it back. The text goes in through the clipboard (see paste_text).
source "$(dirname "$0")/lib.sh"

cards=$work/cards.quidx
"$cli" add "$cards" "Bob Builder" "Yard 4" >/dev/null
cp "$cards" "$work/classic"
write_settings "DefaultFile=$cards" NoSplash=True
start_program
wait_for_window Quiddex
main=$window

title="Łódź 李 😀"
text=$'Ж 中文 ü\nПривет 555-0101'
focus "$main"
keys alt+e a
paste_text "$title"
keys Tab
paste_text "$text"
keys alt+e s

# The question, a box of the program's own name beside the main window.
wait_for_window Quiddex "$main"
question=$window
focus "$question"
keys alt+y
wait_until 10 has_cards "$cards" 2 || fail "the new card did not reach the file"
exit_program "$main"

same_bytes "$work/cards.bak" "$work/classic" "the kept classic file"
[ "$("$cli" list "$cards")" = "Bob Builder"$'\n'"$title" ] || fail "the titles read: $("$cli" list "$cards")"
[ "$("$cli" show "$cards" 2)" = "$title"$'\n'"$text" ] || fail "the new card reads: $("$cli" show "$cards" 2)"
# A Unicode card file takes more such text without a question.
"$cli" add "$cards" "Ωmega" "ω" >/dev/null || fail "the converted file refuses Greek text"
