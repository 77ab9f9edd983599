"""Walks the accessibility tree of the running program through the desktop's accessibility bus
and prints every control a user can act on that has no name, one a line, as
"role: path". Exit status 0 when all have names, 1 when some do not, 2 when the program is not
on the bus within the time given."""
import sys
import time

import pyatspi

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_SPIN_BUTTON,
}
MAX_DEPTH = 40


def program(name, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.2)
    return None


def nameless(node, path, depth, found):
    if depth > MAX_DEPTH:
        return
    for child in node:
        if child is None:
            continue
        role = child.getRole()
        here = path + "/" + (child.name or child.getRoleName())
        # A list's rows and a box's insides are the toolkit's; the control itself is checked.
        if role in INTERACTIVE:
            if not child.name.strip():
                found.append(child.getRoleName() + ": " + here)
            continue
        nameless(child, here, depth + 1, found)


def main():
    name, seconds, window = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    app = program(name, seconds)
    if app is None:
        print("the program did not appear on the accessibility bus")
        return 2
    frames = [w for w in app if w is not None and w.name == window]
    if not frames:
        print("no window named %r among %r" % (window, [w.name for w in app if w is not None]))
        return 2
    found = []
    nameless(frames[0], window, 0, found)
    checked = sum(1 for _ in pyatspi.findAllDescendants(frames[0], lambda a: a.getRole() in INTERACTIVE))
    print("%d controls checked" % checked)
    for line in found:
        print("nameless " + line)
    return 1 if found or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
