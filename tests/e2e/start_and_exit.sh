#!/usr/bin/env bash
# The real program under a real X server: it opens its default file, shows its window, and
# File > Exit ends it and keeps its settings. Run through xvfb-run by ctest.
source "$(dirname "$0")/lib.sh"

"$cli" add "$work/cards.quidx" "Ann Archer" "Call 555-0101" >/dev/null
"$cli" add "$work/cards.quidx" "Bob Builder" >/dev/null
write_settings "DefaultFile=$work/cards.quidx" NoSplash=True
start_program
wait_for_window Quiddex
exit_program "$window"

for expected in "AppDir=$work" "FormTop=1770" "FormLeft=1770"; do
  grep -qx -- "$expected" "$settings" || fail "missing setting $expected"
done
has_cards "$work/cards.quidx" 2 || fail "the card file changed"
