"""Walks the running program's accessibility tree: the tour's controls, pressed by name."""
import json
import os
import sys
import time

import pyatspi


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def application():
    for _ in range(50):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name and app.name.lower().startswith("morvelle"):
                return app
        time.sleep(0.2)
    fail("the program is not in the accessibility tree")


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def controls(node, found=None):
    found = [] if found is None else found
    try:
        role, name = node.getRoleName(), node.name
    except Exception:
        return found
    if showing(node):
        found.append((role, name, node))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            controls(child, found)
    return found


def find(role, name, timeout=5):
    deadline = time.time() + timeout
    while time.time() < deadline:
        for r, n, node in controls(application()):
            if r == role and n == name:
                return node
        time.sleep(0.2)
    seen = sorted({(r, n) for r, n, _ in controls(application()) if n})
    fail(f"no showing {role} named {name!r}; showing: {seen}")


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    index = names.index("Press") if "Press" in names else 0
    action.doAction(index)
    time.sleep(0.6)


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
