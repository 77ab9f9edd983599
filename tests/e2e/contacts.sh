#!/usr/bin/env bash
# File > Import Contacts > vCard puts a phone's contacts into the open card file, and File >
# Export Contacts > CSV writes what quiddex-cli writes.
source "$(dirname "$0")/lib.sh"

cards=$work/cards.quidx
"$cli" add "$cards" "Baker, Ben" "555-0144" >/dev/null
printf '%s\r\n' "BEGIN:VCARD" "VERSION:2.1" \
  "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;;" \
  "TEL;HOME:030 1234567" "TEL;CELL;PREF:+49 170 1234567" "END:VCARD" >"$work/phone.vcf"
write_settings "DefaultFile=$cards" NoSplash=True
start_program
wait_for_window Quiddex
main=$window

focus "$main"
keys alt+f r v
wait_for_window "Import Contacts from vCard"
importer=$window
focus "$importer"
type_text "$work/phone.vcf"
keys Return
wait_for_window "Import Contacts from vCard" "$importer"
focus "$window"
keys Return
wait_until 20 has_cards "$cards" 2 || fail "the contact did not reach the card file"
[ "$("$cli" show "$cards" 2)" = $'Müller, Jürgen\nMobile: +49 170 1234567\nHome: 030 1234567' ] ||
  fail "the imported card reads: $("$cli" show "$cards" 2)"

focus "$main"
keys alt+f t c
wait_for_window "Export Contacts as CSV"
exporter=$window
focus "$exporter"
keys Return
wait_for_window "Export Contacts as CSV" "$exporter"
focus "$window"
keys Return
"$cli" export "$cards" "$work/expected.csv" --format csv
same_bytes "$work/cards.csv" "$work/expected.csv" "the exported contacts"
exit_program "$main"
