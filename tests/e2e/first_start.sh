#!/usr/bin/env bash
# First start with no settings at all: the splash comes first, closes by itself, and the main
# window "Quiddex" follows with the keyboard focus; the start keeps "AppDir" and "NoSplash".
source "$(dirname "$0")/lib.sh"

rm -f "$settings"
start_program

# Nothing but the splash exists before the main window: it bears the program's name too.
wait_for_window Quiddex
splash=$window
wait_for_window Quiddex "$splash"
main=$window
takes_focus "$main"
no_window_named "Password Protect" || fail "the password window showed without a lock"
windows_named Quiddex | grep -qx "$splash" && fail "the splash is still up beside the main window"

[ "$(setting NoSplash)" = False ] || fail "NoSplash was not stored as False"
[ "$(setting AppDir)" = "$work" ] || fail "AppDir is not the folder the program started in"
exit_program "$main"
