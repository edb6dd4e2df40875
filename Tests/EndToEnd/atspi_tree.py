"""What the end-to-end scripts share: the running program in the accessibility tree, its
showing controls by role and name, and pressing them."""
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
    """Every showing node below node, as (role name, name, node)."""
    found = [] if found is None else found
    try:
        role, name = node.getRoleName(), node.name
        if showing(node):
            found.append((role, name, node))
    except Exception:
        return found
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
