"""Drives the settings window of the running program as a user would: the pointer and keys
through xdotool, the controls found by their accessible role and name."""
import json
import os
import subprocess
import time

import pyatspi

from atspi import controls, fail, find, program

DEFAULTS = os.environ["MORVELLE_DEFAULTS"]
STATE = os.environ["MORVELLE_STATE"]
PID = int(os.environ["MORVELLE_PID"])
MID = int(os.environ["MID"])


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True).stdout.strip()


def pointer():
    """Where the report puts our pointer: measured from the screen's bottom edge, as the report does."""
    where = dict(part.split(":") for part in xdotool("getmouselocation").split()[:2])
    height = int(xdotool("getdisplaygeometry").split()[1])
    return "{%s, %d}" % (where["x"], height - int(where["y"]))


def report():
    # The report's path is shared by every Morvelle on the machine (other test runs included): a
    # report that went missing, or one whose pointer is not on our display, is asked for again.
    for _ in range(10):
        try:
            os.remove(STATE)
        except FileNotFoundError:
            pass
        expected = pointer()
        subprocess.run(["dbus-send", "--session", "--type=signal", "/", "quenlo.morvelle.report"], check=True)
        for _ in range(20):
            try:
                with open(STATE, encoding="utf-8") as f:
                    state = json.load(f)
                if state.get("pointer") == expected:
                    return state
                break
            except (FileNotFoundError, json.JSONDecodeError):
                time.sleep(0.1)
        time.sleep(0.1)
    fail("no state report")


def stored():
    with open(DEFAULTS, encoding="utf-8") as f:
        return json.load(f)


def until(check, what, timeout=5):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if check():
            return
        time.sleep(0.1)
    fail(what)


def click(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", box.x + box.width // 2, box.y + box.height // 2, "click", "1")
    time.sleep(0.5)


def settings_windows():
    found = []
    for w in xdotool("search", "--onlyvisible", "--name", "^Morvelle$").split():
        geometry = xdotool("getwindowgeometry", w)
        if "Geometry: 623x480" in geometry:
            found.append(w)
    return found


if report()["theme"] != "glass":
    fail("not on glass at start")

# Right-click the notch, then "Settings…" in its menu.
xdotool("mousemove", MID, 8)
time.sleep(0.6)
xdotool("click", "3")
click(find("menu item", "Settings\u2026"))
until(lambda: len(settings_windows()) == 1, "no settings window after \u201cSettings\u2026\u201d")
window = settings_windows()[0]
until(lambda: xdotool("getwindowfocus") == window, "the settings window is not the key window")
until(lambda: not report()["expanded"], "the notch did not fold when the settings opened")
find("page tab", "Appearance")

# Another theme: the defaults file and the notch follow at once.
click(find("radio button", "Dusk"))
until(lambda: stored().get("notchTheme") == "dusk", "the theme did not reach the defaults file")
until(lambda: report()["theme"] == "dusk", "the notch did not take the theme")

# Control-Space opens the notch and closes it again; with the hot key off it does nothing.
xdotool("mousemove", 20, 20)
xdotool("key", "ctrl+space")
until(lambda: report()["expanded"], "Control-Space did not open the notch")
xdotool("key", "ctrl+space")
until(lambda: not report()["expanded"], "Control-Space did not close the notch")
time.sleep(1.3)  # past the pause after a closing, when hovering would not reopen it anyway
click(find("page tab", "General"))
click(find("check box", "Quick capture hotkey"))
until(lambda: stored().get("quickCaptureEnabled") is False, "the hot key setting was not stored")
# The keys go elsewhere now (the focused switch would take the Space itself).
root = xdotool("search", "--maxdepth", "0", "--name", "").split()[0]
xdotool("windowfocus", root)
xdotool("mousemove", 20, 20)
until(lambda: not report()["expanded"], "the notch is open before the key is pressed")
xdotool("key", "ctrl+space")
time.sleep(1.0)
after = report()
if after["expanded"]:
    fail(f"Control-Space still opens the notch with the hot key off: {after}; focus {xdotool('getwindowfocus')}, "
         f"pointer {xdotool('getmouselocation')}")

# Every page's controls are there for a screen reader, by role and name.
xdotool("windowfocus", window)
find("check box", "Launch at login")
find("check box", "Calendar tasks become todos")
click(find("page tab", "Briefings"))
for name in ("Open in Finder", "Change\u2026", "Reset to Default"):
    find("push button", name)
click(find("page tab", "AI Setup"))
prompts = [n for r, n, _ in controls(program()) if r == "push button" and n == "Copy Task Prompt"]
if len(prompts) != 2:
    fail(f"{len(prompts)} copy buttons on the AI Setup page")
for title in ("1 \u00b7 Morning brief", "2 \u00b7 Evening recap (optional)"):
    find("heading", title)
    find("text", title)

# "Welcome Tour" opens the tour; the settings window stays open behind it.
click(find("push button", "Welcome Tour"))
until(lambda: xdotool("search", "--onlyvisible", "--name", "^Welcome Tour$") != "", "no tour window")
if settings_windows() != [window]:
    fail("the settings window went away when the tour opened")
xdotool("key", "Escape")  # the tour has the keyboard; it lies over the sidebar
until(lambda: xdotool("search", "--onlyvisible", "--name", "^Welcome Tour$") == "", "the tour did not close")
xdotool("windowfocus", window)

# "Quit Morvelle" ends the program.
click(find("push button", "Quit Morvelle"))
deadline = time.time() + 10
while time.time() < deadline:
    try:
        os.kill(PID, 0)
    except ProcessLookupError:
        break
    with open(f"/proc/{PID}/stat", encoding="utf-8") as f:
        if f.read().split(") ")[1].startswith("Z"):
            break
    time.sleep(0.1)
else:
    fail("the program still runs after \u201cQuit Morvelle\u201d")
print("settings window driven: theme, hot key and quit")
