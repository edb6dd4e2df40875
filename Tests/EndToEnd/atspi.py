#!/usr/bin/python3
"""Reads and presses the running program's controls through the accessibility tree (AT-SPI).

    atspi.py APP wait ROLE NAME      waits (5 s) until a ROLE named NAME shows
    atspi.py APP press ROLE NAME     presses it (its first action)
    atspi.py APP names ROLE          prints the names of every ROLE, one a line
    atspi.py APP extents ROLE NAME   prints its frame on the screen: x y width height
    atspi.py APP showing ROLE        prints the names of every ROLE on screen now, one a line
    atspi.py APP focused ROLE NAME   waits (5 s) until it has the keyboard focus

ROLE is an AT-SPI role name ("push button", "heading"). Exits 1 when nothing matches.

Scripts in Python import it instead: program(), controls(), find() (showing controls only) and
press().
"""
import sys
import time

import pyatspi


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def matching(app_name, role, name=None):
    app = application(app_name)
    if app is None:
        return []
    # Names and states change under the tree; read them afresh, not from the client's cache.
    app.clear_cache()
    return [n for n in walk(app) if n.getRoleName() == role and (name is None or n.name == name)]


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def program(name="Morvelle"):
    """The running program, waited for (10 s)."""
    for _ in range(50):
        app = application(name)
        if app is not None:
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
        for r, n, node in controls(program()):
            if r == role and n == name:
                return node
        time.sleep(0.2)
    seen = sorted({(r, n) for r, n, _ in controls(program()) if n})
    fail(f"no showing {role} named {name!r}; showing: {seen}")


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    index = names.index("Press") if "Press" in names else 0
    action.doAction(index)
    time.sleep(0.6)


def main(argv):
    app_name, command, role = argv[1], argv[2], argv[3]
    name = argv[4] if len(argv) > 4 else None
    deadline = time.time() + 5
    while True:
        found = matching(app_name, role, name)
        if command == "focused":
            found = [n for n in found if focused(n)]
        if found or time.time() > deadline:
            break
        time.sleep(0.1)
    if command == "names":
        for n in found:
            print(n.name)
        return 0
    if command == "showing":
        for n in found:
            if n.getState().contains(pyatspi.STATE_SHOWING):
                print(n.name)
        return 0
    if not found:
        print(f"no {role} named {name!r}", file=sys.stderr)
        return 1
    if command == "press":
        found[0].queryAction().doAction(0)
    if command == "extents":
        e = found[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(e.x, e.y, e.width, e.height)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
