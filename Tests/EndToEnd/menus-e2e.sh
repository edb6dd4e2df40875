#!/usr/bin/env bash
# End to end: the quick menus in the real program, with xdotool's pointer. A right click on a
# todo, "Remind me…" and "In 3 hours" store the reminder in todos.json; holding that todo and
# dragging onto "Tomorrow at 9:00" moves it to nine tomorrow; holding a bullet, dragging
# onto "In 1 hour" and letting go makes a todo linked to it with the reminder; "Custom…" opens
# the sheet, whose fields take the keyboard and whose "Set Reminder" stores the date picked;
# Escape closes a menu. Pictures of each state are written to
# the artefacts folder given.
# Usage: menus-e2e.sh MORVELLE SCREEN-GRAB ARTEFACTS
set -euo pipefail
app=$1
grab=$2
pictures=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_setup '"didWriteWelcomeBrief":true'
todos=$e2e_briefs/todos.json
mkdir -p "$pictures"
printf '# Friday plan\n\n### Today\n- **Renew the passport** before the trip\n- Ship the notch\n\n### Action items\n- [ ] Call the bank\n- [ ] Water the plants\n' \
  > "$e2e_briefs/$(date +%F).md"

e2e_start_atspi
e2e_start "$app"
e2e_open
atspi() { /usr/bin/python3 "$here/atspi.py" Morvelle "$@"; }
shoot() { "$grab" "$pictures/$1.png" || echo "no picture $1"; }
centre() {
  local x y w h
  read -r x y w h < <(atspi extents "$1" "$2") || return 1
  echo "$((x + w / 2)) $((y + h / 2))"
}
# A todo row by its text (its name for a screen reader may go on with its state).
todo_centre() {
  local names name
  names=$(atspi names "check box") || return 1
  name=$(grep -- "^$1" <<<"$names" | head -1)
  [[ -n $name ]] || return 1
  centre "check box" "$name"
}
# One todo's member from todos.json, by its text ("" when absent).
stored() {
  [[ -s $todos ]] || return 0
  /usr/bin/python3 -c '
import json, sys
for t in json.load(open(sys.argv[1]))["todos"]:
    if t["text"] == sys.argv[2]:
        print(t.get(sys.argv[3], ""))' "$todos" "$1" "$2"
}
wait_stored() {
  for _ in $(seq 40); do [[ -n $(stored "$1" "$2") ]] && return 0; sleep 0.1; done
  echo "todos.json: $(cat "$todos" 2>/dev/null)"
  return 1
}
# Presses at x y, holds until the menu opens (pictures of the ring and the menu, named after
# the card), drags in steps onto the row titled so and lets go there.
hold_drag_release() {
  local x=$1 y=$2 title=$3 card=$4 mx my
  xdotool mousemove "$x" "$y"; sleep 0.3
  xdotool mousedown 1
  sleep 0.25
  shoot "$card-hold-ring"
  sleep 0.5
  atspi wait "menu item" "$title" || { xdotool mouseup 1; fail "holding the $card opened no menu"; }
  sleep 0.5
  read -r mx my < <(centre "menu item" "$title")
  for i in 1 2 3 4 5 6; do xdotool mousemove $((x + (mx - x) * i / 6)) $((y + (my - y) * i / 6)); sleep 0.05; done
  sleep 0.2
  shoot "$card-menu-drag"
  xdotool mouseup 1
}
now_ref() { /usr/bin/python3 -c 'import time; print(time.time() - 978307200)'; }
# Whether remindAt of the todo lies about the given seconds ahead of now (within a minute).
ahead() {
  local at
  at=$(stored "$1" remindAt)
  /usr/bin/python3 -c 'import sys; d = float(sys.argv[1]) - float(sys.argv[2]); sys.exit(0 if abs(d - float(sys.argv[3])) < 60 else 1)' \
    "$at" "$(now_ref)" "$2"
}

for _ in $(seq 40); do todo_centre "Call the bank" >/dev/null 2>&1 && break; sleep 0.1; done
todo_centre "Call the bank" >/dev/null || fail "no todo row: $(atspi names 'check box')"

# A right click on the todo: its actions; "Remind me…" turns the page; "In 3 hours".
read -r x y < <(todo_centre "Call the bank")
xdotool mousemove "$x" "$y"; sleep 0.3
xdotool click 3
atspi wait "menu item" "Remind me…" || fail "no todo menu: $(atspi names 'menu item')"
sleep 0.6
shoot todo-menu-actions
read -r x y < <(centre "menu item" "Remind me…")
xdotool mousemove "$x" "$y"; sleep 0.2; xdotool click 1
atspi wait "menu item" "In 3 hours" || fail "the reminder page did not come: $(atspi names 'menu item')"
sleep 0.6
read -r x y < <(centre "menu item" "In 3 hours")
xdotool mousemove "$x" "$y"; sleep 0.3
shoot todo-menu-remind
xdotool click 1
wait_stored "Call the bank" remindAt || fail "no reminder stored on the todo"
ahead "Call the bank" 10800 || fail "the reminder is not three hours ahead: $(stored 'Call the bank' remindAt)"
[[ -z $(stored "Call the bank" remindRepeat) ]] || fail "a preset stored a repeat rule"

# Press and hold a bullet, drag onto "In 1 hour", let go.
read -r x y < <(centre "list item" "Renew the passport before the trip") || fail "no bullet: $(atspi names 'list item')"
hold_drag_release "$x" "$y" "In 1 hour" bullet
wait_stored "Renew the passport" sourceItemKey || fail "no todo made from the bullet"
[[ $(stored "Renew the passport" sourceItemKey) == renew-the-passport-before-the-trip ]] \
  || fail "the todo is not linked to the bullet: $(stored 'Renew the passport' sourceItemKey)"
wait_stored "Renew the passport" remindAt || fail "the linked todo has no reminder"
ahead "Renew the passport" 3600 || fail "the reminder is not an hour ahead"

# Press and hold the same todo, drag onto "Tomorrow at 9:00", let go: nine tomorrow, local time.
read -r x y < <(todo_centre "Call the bank")
hold_drag_release "$x" "$y" "Tomorrow at 9:00" todo
for _ in $(seq 40); do ! ahead "Call the bank" 10800 && break; sleep 0.1; done
/usr/bin/python3 -c '
import datetime, sys
at = datetime.datetime.fromtimestamp(float(sys.argv[1]) + 978307200)
want = (datetime.date.today() + datetime.timedelta(days=1), 9, 0)
sys.exit(0 if (at.date(), at.hour, at.minute) == want else 1)' "$(stored 'Call the bank' remindAt)" \
  || fail "the held todo is not reminded tomorrow at nine: $(stored 'Call the bank' remindAt)"
[[ $(stored "Call the bank" done) != True ]] || fail "the hold ticked the todo off"

# Escape closes a menu: the panel took the keyboard when it opened.
read -r x y < <(todo_centre "Water the plants")
xdotool mousemove "$x" "$y"; sleep 0.3
xdotool click 3
atspi wait "menu item" "Remind me…" || fail "no todo menu before Escape"
sleep 0.3
xdotool key Escape
for _ in $(seq 30); do atspi showing "menu item" | grep -q . || break; sleep 0.1; done
atspi showing "menu item" | grep -q . && fail "Escape left the menu open"

# "Custom…" on that todo: the sheet, a day on by the keyboard, "Weekly", then "Set Reminder".
xdotool click 3
atspi wait "menu item" "Remind me…" || fail "no todo menu for the sheet"
sleep 0.4
read -r x y < <(centre "menu item" "Remind me…"); xdotool mousemove "$x" "$y"; sleep 0.2; xdotool click 1
atspi wait "menu item" "Custom…" || fail "no Custom… row"
sleep 0.6
read -r x y < <(centre "menu item" "Custom…"); xdotool mousemove "$x" "$y"; sleep 0.2; xdotool click 1
atspi wait "push button" "Set Reminder" || fail "the sheet did not open: $(atspi names 'push button')"
sleep 0.4
xdotool key Right  # the day field has the keyboard: a day later
sleep 0.2
read -r x y < <(centre "radio button" "Weekly"); xdotool mousemove "$x" "$y"; sleep 0.2; xdotool click 1
sleep 0.3
shoot reminder-sheet
# The day field opens the month grid under it.
read -r dx dy < <(centre "push button" "When $(atspi names 'push button' | sed -n 's/^When //p' | head -1)") || true
if [[ -n ${dx:-} ]]; then
  xdotool mousemove "$dx" "$dy"; sleep 0.2; xdotool click 1; sleep 0.4
  shoot reminder-sheet-calendar
  xdotool click 1; sleep 0.3
fi
read -r x y < <(centre "push button" "Set Reminder"); xdotool mousemove "$x" "$y"; sleep 0.2; xdotool click 1
wait_stored "Water the plants" remindAt || fail "the sheet stored no reminder"
[[ $(stored "Water the plants" remindRepeat) == weekly ]] || fail "the rule: $(stored 'Water the plants' remindRepeat)"
ahead "Water the plants" 90000 || fail "the sheet's date is not an hour and a day ahead: $(stored 'Water the plants' remindAt)"
echo "quick menus end to end: all checks passed"
