"""Listens on the desktop's accessibility bus while a key starts a new card, and exits 0 once a
screen reader is told that the status line now reads "Adding Card"; 1 when nothing was heard
within the time given."""
import subprocess
import sys

import pyatspi
from gi.repository import GLib

WANTED = "Adding Card"


def main():
    seconds = float(sys.argv[1])
    heard = []

    def on_name_changed(event):
        name = (event.source.name or "") if event.source else ""
        if WANTED in name or WANTED in str(event.any_data):
            heard.append(name)
            pyatspi.Registry.stop()

    def press():
        subprocess.run(["xdotool", "key", "--delay", "30", "alt+e", "a"], check=False)
        return False

    def give_up():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_name_changed, "object:property-change:accessible-name")
    GLib.timeout_add(500, press)
    GLib.timeout_add(int(seconds * 1000), give_up)
    pyatspi.Registry.start()
    print("heard: " + heard[0] if heard else "no announcement of %r was heard" % WANTED)
    return 0 if heard else 1


if __name__ == "__main__":
    sys.exit(main())
