#!/usr/bin/env bash
# A card's whole life without a pointer: added (Edit > Add Card), found (Search), retitled
# (Edit > Edit Title), printed to a PDF through the print dialog (File > Print > Current Card,
# Enter) and deleted (Edit > Delete Card, Enter on the question), by keys alone. The only other
# help is the focus a desktop gives a window it maps.
source "$(dirname "$0")/lib.sh"

cards=$work/cards.quidx
"$cli" add "$cards" "Ann Archer" "12 Elm Row" >/dev/null
write_settings "DefaultFile=$cards" NoSplash=True
# No print server, whatever the machine has: the print dialog offers "Print to File (PDF)".
export CUPS_SERVER=$work/no-print-server
start_program
wait_for_window Quiddex
main=$window
focus "$main"

# Add.
keys alt+e a
type_text "Bob Builder"
keys Tab
type_text "Yard 4"
keys alt+e s
wait_until 10 has_cards "$cards" 2 || fail "the new card did not reach the file"

# Find: the card whose text holds "elm" (Tab to "Card Titles", Right and Space for "Card
# Contents", Tab past "Match Case" to Find, Space).
keys ctrl+f
wait_for_window Search
search=$window
takes_focus "$search"
type_text elm
keys Tab Right space Tab Tab space
focus "$main"

# Retitle the card found.
keys alt+e e
keys ctrl+a
type_text "Ann Archer-Smith"
keys alt+e s
titles_are() { [ "$("$cli" list "$cards")" = "$1" ]; }
wait_until 10 titles_are $'Ann Archer-Smith\nBob Builder' || fail "the titles read: $("$cli" list "$cards")"

# Print it (Current Card is the second entry): the print dialog, whose "Print to File (PDF)"
# writes into the home folder.
keys alt+f p Down Return
wait_for_window Print
takes_focus "$window"
keys Return
pdf=$HOME/cards.pdf
wait_for_file "$pdf"
printed_name() { pdftotext "$pdf" - 2>/dev/null | grep -q "Ann Archer-Smith"; }
wait_until 10 printed_name || fail "the PDF does not show the card: $(pdftotext "$pdf" - 2>&1)"

# Delete it, answering the question with Enter.
focus "$main"
keys alt+e d
wait_for_window Quiddex "$main"
takes_focus "$window"
keys Return
wait_until 10 titles_are "Bob Builder" || fail "the card was not deleted: $("$cli" list "$cards")"
exit_program "$main"
