#!/usr/bin/env bash
# The lock on: the password window "Password Protect" asks first and no main window is mapped
# until the right password is typed; then the main window opens and the prompt goes.
source "$(dirname "$0")/lib.sh"

write_settings NoSplash=True
"$files_helper" lock 'Open Sesame 7'
start_program
wait_for_window "Password Protect"
prompt=$window
no_window_named Quiddex || fail "a main window is up before the password"

# It opens minimised and restores itself with the focus within a second or so.
takes_focus "$prompt"
type_text 'Open Sesame 7'
no_window_named Quiddex || fail "a main window came up while the password was typed"
keys Return
wait_for_window Quiddex
main=$window
takes_focus "$main"
wait_until 5 no_window_named "Password Protect" || fail "the password window stayed up"
exit_program "$main"
