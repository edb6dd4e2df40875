#!/usr/bin/env bash
# End to end: the todo column of the real program, used with the keyboard and the mouse. The
# hot key opens the notch with the add field focused; typing and Return add a todo of yours and
# close the notch; a mouse drag of the second todo above the first reorders todos.json; a click
# on a checkbox ticks its todo off; a notched mouse wheel over a hovered row scrolls a long list.
# Usage: todos-e2e.sh MORVELLE
set -euo pipefail
app=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi missing: skipped"; exit 77; }
[[ -x /usr/libexec/at-spi-bus-launcher ]] || { echo "at-spi2-core missing: skipped"; exit 77; }
e2e_setup '"didWriteWelcomeBrief":true'
todos=$e2e_briefs/todos.json
printf '# Friday plan\n\n### Today\n- Ship the notch\n' > "$e2e_briefs/$(date +%F).md"

setsid /usr/libexec/at-spi-bus-launcher --launch-immediately </dev/null >/dev/null 2>&1 &
atspi_group=$!
trap 'kill -- -"$atspi_group" 2>/dev/null || true; e2e_cleanup' EXIT
sleep 0.5
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_start "$app"
atspi() { /usr/bin/python3 "$here/atspi.py" Morvelle "$@"; }

# The todos in todos.json, one "text|source|done" a line, in stored order.
stored() {
  [[ -s $todos ]] || return 0
  /usr/bin/python3 -c '
import json, sys
for t in json.load(open(sys.argv[1]))["todos"]:
    print("%s|%s|%s" % (t["text"], t.get("source", ""), str(t.get("done", False)).lower()))' "$todos"
}
# Waits (about 4 s) until todos.json holds exactly these lines.
wait_stored() {
  local want=$1
  for _ in $(seq 40); do [[ $(stored) == "$want" ]] && return 0; sleep 0.1; done
  echo "todos.json: $(stored | tr '\n' ';')"
  return 1
}
# The centre of a control on the screen.
centre() {
  local x y w h
  read -r x y w h < <(atspi extents "$1" "$2") || return 1
  echo "$((x + w / 2)) $((y + h / 2))"
}

capture() {
  xdotool key ctrl+space
  wait_field expanded true || fail "the hot key did not open the notch"
  atspi focused text "Add a todo…" || fail "the add field has no focus after the hot key"
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_field expanded false || fail "a todo entered by quick capture left the notch open"
}

capture "Buy oat milk"
wait_stored "Buy oat milk|you|false" || fail "the typed todo is not in todos.json"
capture "Call the bank"
wait_stored $'Buy oat milk|you|false\nCall the bank|you|false' || fail "the second todo is not in todos.json"

# A mouse drag of the second todo above the first.
e2e_open
read -r bx by < <(centre "check box" "Call the bank") || fail "no row for the second todo: $(atspi names 'check box')"
read -r _ ay < <(centre "check box" "Buy oat milk")
xdotool mousemove "$((bx + 40))" "$by"
sleep 0.3
xdotool mousedown 1
for step in $(seq 1 8); do xdotool mousemove "$((bx + 40))" "$((by - (by - ay + 4) * step / 8))"; sleep 0.03; done
xdotool mouseup 1
wait_stored $'Call the bank|you|false\nBuy oat milk|you|false' || fail "the drag did not reorder todos.json"

# A click on a checkbox ticks its todo off. A row is a check box to a screen reader; its box
# stands 12 px into the row from its top left, whether the pointer rests on the row or not.
sleep 0.5
read -r cx cy < <(centre "check box" "Buy oat milk") || fail "no row for the first todo: $(atspi names 'check box')"
xdotool mousemove "$cx" "$cy"
sleep 0.4
read -r rx ry _ _ < <(atspi extents "check box" "Buy oat milk")
xdotool mousemove "$((rx + 12))" "$((ry + 12))" click 1
wait_stored $'Call the bank|you|false\nBuy oat milk|you|true' || fail "the checkbox click did not tick the todo off"

# A long list written by another program: a notched wheel over a hovered row scrolls it.
/usr/bin/python3 - "$todos" <<'EOF'
import json, sys, uuid
path = sys.argv[1]
data = json.load(open(path))
for i in range(1, 19):
    data["todos"].insert(0, {"id": str(uuid.uuid4()).upper(), "text": "Errand %d" % i, "done": False,
                             "createdAt": 800000000 + i, "source": "you"})
json.dump(data, open(path + ".tmp", "w"))
EOF
mv "$todos.tmp" "$todos"
atspi wait "check box" "Errand 18" >/dev/null || fail "the long list did not load"
sleep 0.5
read -r rx ry < <(centre "check box" "Errand 12")
xdotool mousemove "$rx" "$ry"
sleep 0.3
xdotool click 5 click 5 click 5
sleep 0.6
read -r _ ry2 < <(centre "check box" "Errand 12")
(( ry2 < ry )) || fail "a notched wheel over a hovered row did not scroll the list ($ry -> $ry2)"
echo "todos end to end: all checks passed"
