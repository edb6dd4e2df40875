"""Walks the running program's accessibility tree: the tour's controls, pressed by name."""
import json
import os
import time

from atspi import fail, find, press


find("heading", "Your AI's briefs\nlive in the notch now.")
find("push button", "Close")
find("push button", "Set up later in Settings")
press(find("push button", "Connect your AI"))
# One press, one step: the connect step, not the done page.
find("push button", "Almost done")
find("radio button", "I already have a brief")
press(find("radio button", "Set one up for me"))
find("radio button", "Morning brief")
find("push button", "Copy Morning Task")
press(find("push button", "Almost done"))
find("push button", "Start using Morvelle")
find("push button", "Add account\u2026")
press(find("push button", "Back"))
find("push button", "Almost done")
press(find("push button", "Close"))
time.sleep(0.5)
with open(os.environ["MORVELLE_DEFAULTS"], encoding="utf-8") as f:
    if "didCompleteOnboarding" in json.load(f):
        fail("closing the tour recorded it as finished")
print("tour accessibility end to end: all checks passed")
